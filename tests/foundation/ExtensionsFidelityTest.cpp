// Number text, growth and type checks as the engine computes them, and the transform helpers.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Rigidbody.h"
#include "engine/render/Transform.h"
#include "engine/scene/World.h"
#include "game/foundation/Extensions.h"
#include "game/foundation/MathfExt.h"
#include "support/HeadlessWorld.h"

namespace Velquiz {
namespace {

// The text keeps three significant digits, and the unit is picked before rounding: 999500 is
// 999.5K and rounds to 1000K, not to 1M. Halves go away from zero, so -2.5 gives -3. A value that
// rounds to zero, such as -0.4, gives an empty text rather than "0" or "-0".
TEST(ExtensionsFidelity, ShortenRoundsDecimalHalfUpAndEndsOnInfinities) {
  const std::vector<std::pair<double, std::string>> cases = {
      // The doubles nearest 1.005 and 2.675 lie just below them; as decimals they round up.
      {1005, "1.01K"},
      {2675, "2.68K"},
      {12350, "12.4K"},
      {999500, "1000K"},
      {0.5, "1"},
      {2.5, "3"},
      {-2.5, "-3"},
      {-0.4, ""},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(Extensions::ToStringShorten(value), text) << value;
}

TEST(ExtensionsFidelity, IntegerGrowWorksInFloat) {
  EXPECT_EQ(MathfExt::Grow(10, 1, 1.1f), 11);  // 10 x 1.1f is 11 in float, above 11 in double
  // Each step is rounded to a whole number before the next one: 10 to 15, 22.5 to 23, 34.5 to 35.
  // Rounding only at the end would start from 33.75 and miss 35.
  EXPECT_EQ(MathfExt::Grow(10, 3, 1.5f), 35);
  // With no steps the start value comes back, whatever the factor.
  EXPECT_EQ(MathfExt::Grow(7, 0, 9.0f), 7);
}

// The virtual destructor makes the type polymorphic, which a run-time check through a base pointer
// needs.
struct SettingsBase {
  virtual ~SettingsBase() = default;
};
// The two derived types are siblings, so an object of one can never be converted to the other.
struct AdSettings : SettingsBase {};
struct OtherSettings : SettingsBase {};

TEST(ExtensionsFidelity, CopyConvertedToNamesTheClassNotTheCompilersName) {
  engine::Log::setStderrEnabled(false);
  engine::LogCapture log;
  std::shared_ptr<SettingsBase> given = std::make_shared<OtherSettings>();
  std::shared_ptr<AdSettings> target = std::make_shared<AdSettings>();
  // A second pointer to the first target, to show that a failed conversion leaves it in place.
  const auto before = target;
  Extensions::CopyConvertedTo(given, target);
  EXPECT_EQ(target, before);
  // The whole list is compared, so a second error, or a name with its namespace, would fail here.
  EXPECT_EQ(log.messages(engine::LogLevel::Error),
            std::vector<std::string>{"Settings type is invalid! (Need AdSettings)"});

  std::shared_ptr<SettingsBase> same = std::make_shared<AdSettings>();
  Extensions::CopyConvertedTo(same, target);
  // On success the target points to the given object itself, not to a copy.
  EXPECT_EQ(target.get(), same.get());
  engine::Log::setStderrEnabled(true);
}

class ExtensionsTransformTest : public testing_support::HeadlessWorldTest {
 protected:
  // No parent is set, so the local position given here is also the world position.
  engine::Transform& placed(const char* name, engine::Vector3 at) {
    auto transform = world().CreateGameObject(name)->AddComponent<engine::Transform>();
    transform->setLocalPosition(at);
    return *transform;
  }
};

TEST_F(ExtensionsTransformTest, SetPosZAndTranslate) {
  auto& t = placed("T", {1, 2, 3});
  Extensions::SetPosZ(t, 9, true);
  EXPECT_EQ(t.localPosition(), (engine::Vector3{1, 2, 9}));
  Extensions::SetPosZ(t, -4, false);
  EXPECT_EQ(t.position(), (engine::Vector3{1, 2, -4}));

  auto& body = placed("Body", {1, 1, 5});
  auto rb = body.gameObject().AddComponent<engine::Rigidbody>();
  // The move has only x and y: (1, 1) becomes (3, -2) and z stays 5. The new position can be read
  // at once, and no velocity is left behind.
  Extensions::Translate(*rb, {2, -3});
  EXPECT_EQ(body.position(), (engine::Vector3{3, -2, 5}));
  EXPECT_EQ(rb->velocity(), engine::Vector3{});
}

TEST_F(ExtensionsTransformTest, LookAtFamilyTurnsAboutZ) {
  auto& self = placed("Self", {0, 0, 0});
  auto& target = placed("Target", {-1, 0, 0});  // straight to the left

  // Up towards the target: the left lies 90 degrees counter-clockwise of up.
  Extensions::LookAt2D(self, target, 30);
  // The last argument caps the turn in degrees. Of the 90 needed, 30 are made first; the next cap
  // of 360 exceeds the remaining 60, and the turn stops at the target.
  EXPECT_NEAR(self.localEulerAngles().z, 30, 1e-3);
  Extensions::LookAt2D(self, target, 360);
  EXPECT_NEAR(self.localEulerAngles().z, 90, 1e-3);

  auto rb = self.gameObject().AddComponent<engine::Rigidbody>();
  auto& above = placed("Above", {1, 1, 0});
  Extensions::LookAt2D(*rb, above);
  EXPECT_NEAR(rb->rotation().z, 45, 1e-4);

  Extensions::LookRotation2D(self, {0, 1, 0});
  // Only the lack of tilt is checked: x and y stay 0, while z is left open.
  EXPECT_NEAR(self.localEulerAngles().x, 0, 1e-6);
  EXPECT_NEAR(self.localEulerAngles().y, 0, 1e-6);

  // Looking along the horizontal plane at what stands straight ahead: no angle left.
  auto& ahead = placed("Ahead", {0, 5, 10});
  // The calls above left this object turned, so it is reset before angles are measured from it.
  self.setLocalEulerAngles({0, 0, 0});
  // The height of 5 is left out; counted in, it would give about 27 degrees.
  EXPECT_NEAR(Extensions::AngleToLookAt(self, ahead), 0, 1e-3);
  auto& right = placed("Right", {10, 0, 0});
  EXPECT_NEAR(Extensions::AngleToLookAt(self, right), 90, 1e-3);
  EXPECT_NEAR(Extensions::LookAt2D_Angle(*rb, ahead), 0, 1e-3);
}

}  // namespace
}  // namespace Velquiz
