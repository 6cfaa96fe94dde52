/*
 * Finds the DejaVu Sans faces, opens them through SDL_ttf and answers line metrics, text widths
 * and coverage pictures. The face folder is looked up once, at first use, and shared by all Fonts
 * objects, while open faces, widths and pictures are cached per object. Measuring and rendering
 * look in their own cache first and ask for a font only on a miss. A full cache is emptied whole.
 * Without a usable face the answers are metrics made from the requested size, zero widths and an
 * empty picture.
 */
#include "engine/render/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Where Debian's fonts-dejavu-core puts the faces, when fontconfig does not say.
constexpr const char* kDebianDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

// The folder of DejaVu Sans as fontconfig knows it: only the family itself will do, as every
// layout and picture of the game is measured with it.
std::filesystem::path fontconfigDejaVuFolder() {
  std::filesystem::path folder;
  if (!FcInit()) return folder;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
  if (!pattern) return folder;
  // FcFontMatch needs both substitutions applied first. It answers the nearest installed font, not
  // only an exact one, hence the checks of family and file name below.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        std::string_view(reinterpret_cast<const char*>(family)) == "DejaVu Sans") {
      // Copied into a path because both strings belong to the match and die with it.
      const std::filesystem::path path(reinterpret_cast<const char*>(file));
      if (path.filename() == "DejaVuSans.ttf") folder = path.parent_path();
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  // Nothing else uses fontconfig: its caches go at once instead of staying for the whole run.
  FcFini();
  return folder;
}

// Handed out by reference so that setFolder() can replace it. Faces already open still come from
// the cache, so a new folder counts only for those opened later.
std::filesystem::path& fontFolder() {
  static std::filesystem::path folder = [] {
    auto found = fontconfigDejaVuFolder();
    return found.empty() ? std::filesystem::path(kDebianDejaVuFolder) : found;
  }();
  return folder;
}

// Bold adds 1 and italic 2, so bold italic is 3; faceFile() lists its names in this order.
int faceIndex(bool bold, bool italic) { return (bold ? 1 : 0) + (italic ? 2 : 0); }

const char* faceFile(int face) {
  static const char* files[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                "DejaVuSans-BoldOblique.ttf"};
  return files[face];
}

// Piece pictures are small; this bounds memory for texts that change every frame.
constexpr std::size_t kMaxPieces = 2048;
// Every open font keeps its file open; text scaled by an animation asks for many sizes.
constexpr std::size_t kMaxOpenFonts = 48;

}  // namespace

void Fonts::FontCloser::operator()(TTF_Font* f) const {
  // Once SDL_ttf has been shut down, closing a font is no longer allowed, so the pointer is then
  // just dropped.
  if (f && TTF_WasInit()) TTF_CloseFont(f);
}

Fonts::Fonts() {
  if (TTF_WasInit() || TTF_Init() == 0) {
    ready_ = true;
  } else {
    Log::error(std::string("Text cannot be drawn: SDL_ttf did not start: ") + TTF_GetError());
  }
}

Fonts::~Fonts() {
  pieces_.clear();
  fonts_.clear();
}

void Fonts::setFolder(std::filesystem::path folder) { fontFolder() = std::move(folder); }
std::filesystem::path Fonts::folder() { return fontFolder(); }

// The pointer is borrowed from the cache and ends when a later call empties it, so callers use it
// at once and do not store it.
TTF_Font* Fonts::font(bool bold, bool italic, int pixelSize) {
  if (!ready_) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  const int face = faceIndex(bold, italic);
  const auto key = std::make_tuple(face, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
  if (fonts_.size() >= kMaxOpenFonts) fonts_.clear();
  const auto path = fontFolder() / faceFile(face);
  TTF_Font* opened = TTF_OpenFont(path.string().c_str(), pixelSize);
  // Recurses once at most, as the regular face is 0; the fallback is cached under the regular
  // face's key.
  if (!opened && face != 0) return font(false, false, pixelSize);  // fall back to the regular face
  if (!opened) {
    if (!warned_) Log::error("Font '" + path.string() + "' could not be opened: " + TTF_GetError());
    warned_ = true;
    return nullptr;
  }
  fonts_.emplace(key, std::unique_ptr<TTF_Font, FontCloser>(opened));
  return opened;
}

FontMetrics Fonts::metrics(bool bold, bool italic, int pixelSize) {
  TTF_Font* f = font(bold, italic, pixelSize);
  if (!f) return {pixelSize, pixelSize};
  return {TTF_FontAscent(f), TTF_FontLineSkip(f)};
}

int Fonts::measure(std::string_view text, bool bold, bool italic, int pixelSize) {
  if (text.empty()) return 0;
  const auto key = std::make_tuple(faceIndex(bold, italic), pixelSize, std::string(text));
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  TTF_Font* f = font(bold, italic, pixelSize);
  int w = 0, h = 0;
  // A failure counts as width 0 and is cached like any other result.
  if (!f || TTF_SizeUTF8(f, std::get<2>(key).c_str(), &w, &h) != 0) w = 0;
  if (widths_.size() > kMaxPieces * 4) widths_.clear();
  widths_.emplace(key, w);
  return w;
}

// The reference points into the cache: map entries stay put while others are added, but it dies
// when a later call clears the map.
const GlyphBitmap& Fonts::render(std::string_view text, bool bold, bool italic, int pixelSize) {
  if (text.empty()) return empty_;
  auto key = std::make_tuple(faceIndex(bold, italic), pixelSize, std::string(text));
  if (auto it = pieces_.find(key); it != pieces_.end()) return it->second;
  TTF_Font* f = font(bold, italic, pixelSize);
  if (!f) return empty_;
  SDL_Surface* drawn = TTF_RenderUTF8_Blended(f, std::get<2>(key).c_str(), SDL_Color{255, 255, 255, 255});
  if (!drawn) return empty_;
  GlyphBitmap bitmap;
  // ARGB8888 keeps alpha in the top 8 bits, which the shift by 24 takes out as coverage.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(drawn);
  if (!argb) return empty_;
  bitmap.width = argb->w;
  bitmap.height = argb->h;
  bitmap.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
  SDL_LockSurface(argb);
  for (int y = 0; y < bitmap.height; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < bitmap.width; ++x)
      bitmap.coverage[static_cast<std::size_t>(y) * bitmap.width + x] = static_cast<std::uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  // Cleared before the insertion, so that the entry returned survives.
  if (pieces_.size() >= kMaxPieces) pieces_.clear();
  return pieces_.emplace(std::move(key), std::move(bitmap)).first->second;
}

}  // namespace engine
