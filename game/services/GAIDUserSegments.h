#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/WebHeaders.h"
#include "engine/routines/Routine.h"
#include "game/foundation/SingletonMono.h"

namespace Velquiz {

// Logs in to the player-segmentation service with the advertising identifier as custom id,
// asks for the player's segments and hands their names, joined with "|", to the ads placements.
class GAIDUserSegments final : public SingletonMono<GAIDUserSegments> {
 public:
  // The segment service's records, read by exact member name; unknown members are ignored.
  struct TicketData {
    std::string SessionTicket;
    std::string PlayFabId;
    bool NewlyCreated = false;
  };
  struct SessionTicketData {
    int code = 0;
    std::string status;
    TicketData data;
  };
  struct Segment {
    std::string Id;
    std::string Name;
    std::string ABTestParent;
    // The pieces of Name around " - ": "Level - 5" gives "Level" and "5".
    std::string NameName() const;
    std::string NameValue() const;
  };
  struct SegmentsData {
    std::vector<Segment> Segments;
  };
  struct ServerResponseData {
    int code = 0;
    std::string status;
    SegmentsData data;
  };

  static constexpr const char* HOST_SETTING = "segmentServiceHost";
  static constexpr const char* TITLE_ID_SETTING = "segmentServiceTitleId";
  static constexpr const char* PLACEMENT_IDENTIFIER = "GAIDUserSegments";
  static constexpr float RETRY_DELAY = 3.0f;
  // Seconds a request may take in all before it fails and is repeated; below the retry delay.
  static constexpr const char* TIMEOUT_SETTING = "segmentServiceTimeout";
  static constexpr double DEFAULT_TIMEOUT = 2.5;

  // The login address with the placeholder "%GAID%", and the segments address.
  static std::string URI_SESSION_TICKET();
  static std::string URI_SERVER_DATA();

  // The service's answers as the game reads them: members of the wrong type, or numbers
  // beyond their type, keep their defaults.
  static SessionTicketData ReadTicket(const std::string& body);
  static ServerResponseData ReadSegments(const std::string& body);

  bool IsDataSet() const { return IsDataSet_; }
  bool IsHasSegmentByName(std::string_view segment) const;
  bool IsHasSegmentByNamePart(std::string_view namePart) const;
  std::optional<Segment> GetSegmentByNamePart(std::string_view namePart) const;
  const std::vector<Segment>& segments() const { return _dataCurrent; }

  // Where the placement text goes and how a banner is asked for. The ads layer fills these in
  // when it is in the scene; until then the placement is only logged.
  struct AdsHooks {
    std::function<void(const std::string& placement, const std::string& identifier)> AddPlacementCustom;
    std::function<bool()> IsInitialized;
    std::function<void()> ShowBannerForced;
  };
  static inline AdsHooks adsHooks;

  bool isShowBannerAfterGetting = false;
  bool isLog = false;

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Start() override;

 private:
  using Handler = void (GAIDUserSegments::*)(const std::string& body);

  void Login(const std::string& gaid);
  engine::Routine SendRequest(std::string uri, engine::WebHeaders headers, Handler handler, bool logBody);
  void OnTicket(const std::string& body);
  void OnSegments(const std::string& body);
  void GeneratePlacement();
  engine::Routine ShowBannerWhenAdsReady();
  void Log(std::string_view message) const;

  std::vector<Segment> _dataCurrent;
  bool IsDataSet_ = false;
};

}  // namespace Velquiz
