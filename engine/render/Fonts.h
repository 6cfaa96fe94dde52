#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The coverage (0..255) of a rendered piece of text, one byte per pixel.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

struct FontMetrics {
  int ascent = 0;
  int lineSkip = 0;
};

// DejaVu Sans through SDL2_ttf, opened per style and pixel size, and the pictures of text
// pieces drawn with them (kept until the cache grows large). Needs no video subsystem.
class Fonts {
 public:
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The folder of DejaVuSans.ttf and its bold, oblique and bold oblique faces.
  static void setFolder(std::filesystem::path folder);
  static std::filesystem::path folder();

  bool available() const { return ready_; }
  FontMetrics metrics(bool bold, bool italic, int pixelSize);
  int measure(std::string_view text, bool bold, bool italic, int pixelSize);
  const GlyphBitmap& render(std::string_view text, bool bold, bool italic, int pixelSize);

 private:
  TTF_Font* font(bool bold, bool italic, int pixelSize);

  struct FontCloser {
    void operator()(TTF_Font* f) const;
  };
  bool ready_ = false;
  bool warned_ = false;
  std::map<std::tuple<int, int>, std::unique_ptr<TTF_Font, FontCloser>> fonts_;
  std::map<std::tuple<int, int, std::string>, GlyphBitmap, std::less<>> pieces_;
  std::map<std::tuple<int, int, std::string>, int, std::less<>> widths_;
  GlyphBitmap empty_;
};

}  // namespace engine
