/*
 * Collects picture groups that register themselves before main runs, then draws them all, enlarged
 * and labelled, into one PNG. Each Registration object stores an order number and a maker
 * function; Render sets up the palette, sorts the makers, calls them to get their pictures, and
 * lays these out in two passes over the same loop. The first pass only finds the sheet's height,
 * the second draws and writes. Canvas clips every pixel, so layout code need not check bounds.
 */
#include "sheet.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/output_file.h"
#include "platform/palette.h"
#include "png/png_file.h"

namespace mukha::sheet {

namespace {

// The list is a function-local static because Registration objects at namespace scope add to it
// during static initialisation, in no fixed order between source files. The first call constructs
// it, whichever that is.
std::vector<std::pair<int, GroupMaker>>& Makers() {
  static std::vector<std::pair<int, GroupMaker>> makers;
  return makers;
}

constexpr int Zoom = 8;       // each picture pixel becomes an 8x8 block
constexpr int Margin = 24;    // around and between pictures
constexpr int LabelZoom = 3;  // label characters are 4x6 cells drawn 3x

// Write passes an array of these straight to the encoder as RGB bytes, so the struct must stay
// three bytes in this order, with no extra field.
struct Rgb {
  std::uint8_t r, g, b;
};

// A 3x5 font for the labels: digits, capitals and a few marks, each row of a glyph 3 bits.
int GlyphRows(char c, int row) {
  static const unsigned char Rows[][5] = {
      {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
      {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
  };
  if (c >= '0' && c <= '9') return Rows[c - '0'][row];
  static const unsigned char Letters[26][5] = {
      {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7},
      {7, 4, 6, 4, 4}, {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2},
      {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7}, {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2},
      {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5}, {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2},
      {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5}, {5, 5, 2, 2, 2},
      {7, 1, 2, 4, 7},
  };
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return Letters[c - 'A'][row];
  if (c == '-') return row == 2 ? 7 : 0;
  if (c == '.') return row == 4 ? 2 : 0;
  if (c == ':') return row == 1 || row == 3 ? 2 : 0;
  // An unsupported character, a space included, is blank but still takes up a cell in Text.
  return 0;
}

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(width * height, Back) {}
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[y * width_ + x] = c;
  }
  void Fill(int x, int y, int w, int h, Rgb c) {
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i)
        Set(x + i, y + j, c);
    }
  }
  void Text(int x, int y, const std::string& text, Rgb c) {
    for (char ch : text) {
      for (int row = 0; row < 5; ++row) {
        const int bits = GlyphRows(ch, row);
        for (int col = 0; col < 3; ++col) {
          // Bit 4 is the leftmost column: a row value of 6 lights the left and middle columns and
          // leaves the right one dark.
          if (bits & (4 >> col))
            Fill(x + col * LabelZoom, y + row * LabelZoom, LabelZoom, LabelZoom, c);
        }
      }
      x += 4 * LabelZoom;
    }
  }
  // WriteOutputFile returns an error when it fails, hence the negation. The reasons are dropped;
  // the caller reports only the path.
  bool Write(const std::string& path) const {
    std::string reason;
    std::vector<std::uint8_t> png;
    return EncodePng(width_, height_, PngFormat::Rgb,
                     reinterpret_cast<const std::uint8_t*>(pixels_.data()), nullptr, &png,
                     &reason) &&
           !WriteOutputFile(path, png);
  }

  static constexpr Rgb Back{40, 40, 48};

 private:
  int width_, height_;
  std::vector<Rgb> pixels_;
};

constexpr Rgb Grid{70, 70, 80};
constexpr Rgb Ink{230, 230, 230};

Rgb Colour(std::uint8_t index) {
  const Rgb24 c = ExpandEntry(Dac()[index]);
  return {c[0], c[1], c[2]};
}

}  // namespace

// Turns column-by-column pixels into the row-by-row order of Picture. In a 16x16 bitmap, u 2 and v
// 3 read byte 35 and write byte 50. The source must hold width * height bytes.
Picture FromColumns(std::string label, const std::uint8_t* columns, int width, int height) {
  Picture picture{std::move(label), width, height, std::vector<std::uint8_t>(width * height)};
  for (int u = 0; u < width; ++u) {
    for (int v = 0; v < height; ++v)
      picture.pixels[v * width + u] = columns[u * height + v];
  }
  return picture;
}

Registration::Registration(int order, GroupMaker make) {
  Makers().emplace_back(order, make);
}

// Lays the groups out one below another, pictures left to right, wrapping at a fixed width.
int Render(const std::string& path) {
  BuildPalette();
  auto makers = Makers();
  // Sorting makes the sheet independent of initialisation order; equal numbers keep the order they
  // registered in.
  std::stable_sort(makers.begin(), makers.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Group> groups;
  for (const auto& [order, make] : makers)
    groups.push_back(make());

  constexpr int SheetWidth = 1800;
  constexpr int LabelHeight = 6 * LabelZoom + 6;
  // First pass measures, second draws.
  int height = 0;
  for (int pass = 0; pass < 2; ++pass) {
    Canvas canvas(SheetWidth, pass == 0 ? 1 : height);
    int y = Margin;
    for (const Group& group : groups) {
      if (pass == 1) canvas.Text(Margin, y, group.title, Ink);
      y += LabelHeight + 4;
      int x = Margin, rowHeight = 0;
      for (const Picture& picture : group.pictures) {
        const int w = picture.width * Zoom + 1, h = picture.height * Zoom + 1 + LabelHeight;
        // A picture already at the left margin never wraps, so one too wide for the sheet is
        // clipped instead of leaving an empty row.
        if (x + w > SheetWidth - Margin && x > Margin) {
          x = Margin;
          y += rowHeight + Margin;
          rowHeight = 0;
        }
        if (pass == 1) {
          canvas.Text(x, y, picture.label, Ink);
          const int top = y + LabelHeight;
          // The grid colour goes down first; each 7x7 square then leaves a one-pixel line of it
          // showing, and the extra pixel in w closes the right edge.
          canvas.Fill(x, top, w, picture.height * Zoom + 1, Grid);
          for (int v = 0; v < picture.height; ++v) {
            for (int u = 0; u < picture.width; ++u) {
              const std::uint8_t p = picture.pixels[v * picture.width + u];
              canvas.Fill(x + u * Zoom + 1, top + v * Zoom + 1, Zoom - 1, Zoom - 1,
                          p ? Colour(p) : Rgb{0, 0, 0});
            }
          }
        }
        x += w + Margin;
        rowHeight = std::max(rowHeight, h);
      }
      y += rowHeight + 2 * Margin;
    }
    height = y;
    if (pass == 1 && !canvas.Write(path)) {
      std::fprintf(stderr, "picture-sheet: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("picture-sheet: %zu groups written to %s\n", groups.size(), path.c_str());
  return 0;
}

}  // namespace mukha::sheet
