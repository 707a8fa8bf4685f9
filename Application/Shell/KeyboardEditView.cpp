/*
 * Places, hit-tests and paints the keyboard's edit view from what the delegate reports, keeping
 * nothing between frames except the font face. Touches and drawing both go through
 * LayoutKeyboardEditView, so a button reacts exactly where it is painted. To draw, the whole view
 * is painted on the CPU into a Canvas, the part inside the framebuffer is copied out with its rows
 * reversed, and that copy is blitted through GL. Layout works in game-view points and Canvas in
 * pixels; ToCanvas and the canvas scale convert between them.
 */
#include "Application/Shell/KeyboardEditView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Application/Shell/OverlayGL.h"
#include "Platform/Shell/SystemFont.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Input/TouchInput.h"

namespace
{
// The field's place in the toolbar and the buttons beside it, in points.
const float kMargin = 8.0f;
// Shared by the field and both buttons, which the layout centres vertically: a toolbar 44 points
// high leaves 7 above and 7 below.
const float kControlHeight = 30.0f;
// Cancel has no width of its own here: it takes what the field and Done leave over.
const float kDoneWidth = 64.0f;
// Font sizes are in points; Canvas multiplies them by its scale.
const float kFieldFontSize = 20.0f;
const float kTextViewFontSize = 18.0f;

// Channels run from 0 to 255, held as floats so that Blend can mix them without converting.
struct Rgb
{
    float r, g, b;
};
const Rgb kToolbarColour = {240, 240, 242};
const Rgb kHairlineColour = {178, 178, 178};
const Rgb kFieldColour = {255, 255, 255};
const Rgb kBorderColour = {200, 200, 204};
const Rgb kTextColour = {0, 0, 0};
const Rgb kPlaceholderColour = {170, 170, 178};
// Also the colour of the caret.
const Rgb kButtonColour = {0, 122, 255};
const Rgb kClearColour = {142, 142, 147};

// The left and top edges belong to the rectangle, the right and bottom ones do not, so two
// touching rectangles never both claim a point and an empty one claims none.
bool Contains(const KeyboardRect& r, float x, float y)
{
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// The common gate for hits, touches and drawing: null before the delegate exists as well as while
// the edit view is hidden. Asking never creates the delegate.
KeyboardDelegate* ShownKeyboard()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfCreated();
    return keyboard != nullptr && keyboard->IsEditViewShown() ? keyboard : nullptr;
}

// The platform's system font for text controls: the one the desktop's font
// configuration gives for these names, opened once.
FT_Face SystemFace()
{
    static FT_Library s_Library = nullptr;
    static FT_Face s_Face = nullptr;
    // Remembers the attempt rather than its success, so a missing font is searched for and warned
    // about once, not on every frame.
    static bool s_Tried = false;
    if (s_Tried)
        return s_Face;
    s_Tried = true;
    std::string path;
    for (const char* name : {"Liberation Sans", "DejaVu Sans"})
        if (path.empty())
            path = GetSystemFontPath(name);
    // The order matters: the library has to be initialised before a face can be opened from it.
    // Neither is released afterwards, as the face is used for as long as the process draws.
    if (path.empty() || FT_Init_FreeType(&s_Library) != 0 || FT_New_Face(s_Library, path.c_str(), 0, &s_Face) != 0)
    {
        WarningString("Keyboard: no system font, the edit view is not drawn");
        s_Face = nullptr;
    }
    return s_Face;
}

// Decodes one UTF-8 character and moves the position past it. The lead byte tells how many bytes
// follow, each adding six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233 (U+00E9). The position must
// be inside the text on entry. At least one byte is consumed each time, so the callers' loops end,
// and a sequence cut off by the end of the text stops there.
char32_t NextCodePoint(const std::string& text, size_t& at)
{
    const unsigned char c = static_cast<unsigned char>(text[at++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t code = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    for (; extra > 0 && at < text.size(); --extra)
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return code;
}

// The edit view's pixels, top row first, clipped to a rectangle while text
// is drawn.
class Canvas
{
public:
    // Starts as opaque white. Blend writes only the three colour bytes, so alpha stays 255
    // throughout.
    Canvas(int width, int height, float scale) : m_Width(width), m_Height(height), m_Scale(scale), m_Pixels(size_t(width) * size_t(height) * 4, 255)
    {
        ResetClip();
    }

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    float Scale() const { return m_Scale; }
    const uint8_t* Pixels() const { return m_Pixels.data(); }
    void ResetClip() { m_Clip = {0.0f, 0.0f, float(m_Width), float(m_Height)}; }
    // Takes pixels, not points, and replaces the former clip instead of intersecting with it.
    void Clip(const KeyboardRect& r) { m_Clip = r; }

    // Mixes a colour into one pixel by its coverage: black at 0.25 over white gives 255 * 0.75,
    // rounded to 191. The canvas bounds are tested besides the clip because a clip may reach past
    // the canvas, and callers pass coordinates outside it freely.
    void Blend(int x, int y, const Rgb& colour, float cover)
    {
        if (cover <= 0.0f || x < int(m_Clip.x) || y < int(m_Clip.y) || x >= int(m_Clip.x + m_Clip.width) ||
            y >= int(m_Clip.y + m_Clip.height) || x < 0 || y < 0 || x >= m_Width || y >= m_Height)
            return;
        uint8_t* p = &m_Pixels[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
        const float a = std::min(cover, 1.0f);
        p[0] = uint8_t(std::lround(p[0] * (1.0f - a) + colour.r * a));
        p[1] = uint8_t(std::lround(p[1] * (1.0f - a) + colour.g * a));
        p[2] = uint8_t(std::lround(p[2] * (1.0f - a) + colour.b * a));
    }

    // A rectangle in pixels with corners of the given radius, edges smoothed.
    void RoundedRect(const KeyboardRect& r, float corner, const Rgb& colour)
    {
        // Half a pixel at least: a square corner still covers its pixels whole.
        const float radius = std::max(corner, 0.5f);
        // Rounded outwards, so that pixels the rectangle covers only in part are visited too.
        for (int y = int(std::floor(r.y)); y < int(std::ceil(r.y + r.height)); ++y)
            for (int x = int(std::floor(r.x)); x < int(std::ceil(r.x + r.width)); ++x)
            {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // How far the pixel's centre lies outside the rectangle shrunk by the radius; zero
                // on an axis where it is within. Only near a corner are both nonzero, which makes
                // the corner round.
                const float dx = std::max({r.x + radius - px, px - (r.x + r.width - radius), 0.0f});
                const float dy = std::max({r.y + radius - py, py - (r.y + r.height - radius), 0.0f});
                // Coverage falls from one to zero across the pixel astride the edge: with radius 5
                // a centre 4.5 away is covered fully, at 5 by half, at 5.5 not at all.
                Blend(x, y, colour, std::clamp(radius + 0.5f - std::hypot(dx, dy), 0.0f, 1.0f));
            }
    }

    // A line of the given width between two points, in pixels.
    void Line(float x0, float y0, float x1, float y1, float width, const Rgb& colour)
    {
        // The box is padded by the whole width; the line reaches half of it plus half a pixel, so
        // the padding suffices from a width of one pixel up.
        const float left = std::min(x0, x1) - width, right = std::max(x0, x1) + width;
        const float top = std::min(y0, y1) - width, bottom = std::max(y0, y1) + width;
        // The squared length, despite its name. The lower bound keeps the division below finite
        // when both ends coincide, which then draws a dot.
        const float lx = x1 - x0, ly = y1 - y0, length = std::max(lx * lx + ly * ly, 1e-6f);
        for (int y = int(top); y <= int(bottom); ++y)
            for (int x = int(left); x <= int(right); ++x)
            {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // The nearest point of the segment, 0 at its start and 1 at its end. Clamping it
                // gives the line round ends.
                const float t = std::clamp(((px - x0) * lx + (py - y0) * ly) / length, 0.0f, 1.0f);
                const float distance = std::hypot(px - (x0 + lx * t), py - (y0 + ly * t));
                Blend(x, y, colour, std::clamp(width * 0.5f + 0.5f - distance, 0.0f, 1.0f));
            }
    }

    // The text's advance in pixels at the size in points.
    float Measure(const std::string& text, float points) const
    {
        FT_Face face = SystemFace();
        if (face == nullptr)
            return 0.0f;
        // The face is shared by all text, so the size is set before each use. 20 points at scale 2
        // ask for 40 pixels.
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::lround(points * m_Scale)));
        float width = 0.0f;
        for (size_t at = 0; at < text.size();)
            if (FT_Load_Char(face, FT_ULong(NextCodePoint(text, at)), FT_LOAD_DEFAULT) == 0)
                width += float(face->glyph->advance.x) / 64.0f;
        // Advances come in 64ths of a pixel, so 640 adds 10. Characters that fail to load add
        // nothing here or in Text, which keeps both in step.
        return width;
    }

    // Draws the text with its baseline at y, from x; answers where it ended.
    // A bold text is drawn twice, a pixel apart.
    float Text(const std::string& text, float points, float x, float baseline, const Rgb& colour, bool bold = false)
    {
        FT_Face face = SystemFace();
        if (face == nullptr)
            return x;
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::lround(points * m_Scale)));
        for (size_t at = 0; at < text.size();)
        {
            // The position has already moved on, so skipping a character that fails cannot loop
            // forever.
            if (FT_Load_Char(face, FT_ULong(NextCodePoint(text, at)), FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot glyph = face->glyph;
            const FT_Bitmap& bitmap = glyph->bitmap;
            // The bitmap's top is measured upwards from the baseline while canvas rows run down,
            // hence the subtraction. Only the drawing position is rounded; x keeps its fraction,
            // so rounding errors do not add up along the text.
            const int left = int(std::lround(x)) + glyph->bitmap_left, top = int(std::lround(baseline)) - glyph->bitmap_top;
            // The second pass lies one pixel to the right without widening the advance; whoever
            // centres bold text adds that pixel.
            for (int pass = 0; pass < (bold ? 2 : 1); ++pass)
                for (unsigned row = 0; row < bitmap.rows; ++row)
                    for (unsigned column = 0; column < bitmap.width; ++column)
                        Blend(left + int(column) + pass, top + int(row), colour,
                              float(bitmap.buffer[int(row) * bitmap.pitch + int(column)]) / 255.0f);
            x += float(glyph->advance.x) / 64.0f;
        }
        return x;
    }

private:
    int m_Width;
    int m_Height;
    // Pixels per game-view point.
    float m_Scale;
    std::vector<uint8_t> m_Pixels;
    KeyboardRect m_Clip;
};

// A rectangle of game-view points as canvas pixels, the canvas lying at the
// edit view's origin.
KeyboardRect ToCanvas(const KeyboardRect& r, const KeyboardRect& view, float scale)
{
    // The view's origin goes before scaling: a field 8 points right of the view's edge starts at
    // pixel 16 at scale 2.
    return {(r.x - view.x) * scale, (r.y - view.y) * scale, r.width * scale, r.height * scale};
}

// One bullet for each character, not each byte, so a two-byte letter does not show as two.
std::string Bullets(const std::string& text)
{
    std::string bullets;
    for (size_t at = 0; at < text.size();)
    {
        NextCodePoint(text, at);
        bullets += "\u2022";
    }
    return bullets;
}

// Paints back to front, each shape over the ones before. Only the field's text is clipped.
void DrawToolbar(Canvas& canvas, const KeyboardDelegate& keyboard, const KeyboardEditViewLayout& layout)
{
    const float s = canvas.Scale();
    canvas.RoundedRect({0.0f, 0.0f, float(canvas.Width()), float(canvas.Height())}, 0.0f, kToolbarColour);
    // Half a point, but never under one pixel. At scale 3 this is 1.5 pixels: one full row and a
    // second at half coverage.
    canvas.RoundedRect({0.0f, 0.0f, float(canvas.Width()), std::max(1.0f, s * 0.5f)}, 0.0f, kHairlineColour);

    // The field: a rounded border, white inside.
    const KeyboardRect field = ToCanvas(layout.field, layout.view, s);
    canvas.RoundedRect(field, 5.0f * s, kBorderColour);
    // Inset by one point with a radius one point smaller, which leaves a border of even thickness
    // around the corners.
    canvas.RoundedRect({field.x + s, field.y + s, field.width - 2.0f * s, field.height - 2.0f * s}, 4.0f * s, kFieldColour);
    const std::string& text = keyboard.GetShownText();
    const bool editing = keyboard.HasInputFocus();
    // Room for the clear button, needed only while editing a text that is not empty. Zero also
    // means below that no button is drawn.
    const float clearSpace = editing && !text.empty() ? 24.0f * s : 0.0f;
    // Six points are kept free on each side: at scale 1 a field 120 wide leaves 108 for text, or
    // 84 beside the clear button.
    const KeyboardRect inner = {field.x + 6.0f * s, field.y, field.width - 12.0f * s - clearSpace, field.height};
    // About a third of the font size below the middle puts capitals roughly in the centre: 15 + 7
    // = 22 points under the top of a 30 point field.
    const float baseline = field.y + field.height * 0.5f + kFieldFontSize * s * 0.35f;
    canvas.Clip(inner);
    if (text.empty())
    {
        canvas.Text(keyboard.GetPlaceholder(), kFieldFontSize, inner.x, baseline, kPlaceholderColour);
        if (editing)
            canvas.Line(inner.x + s, field.y + 6.0f * s, inner.x + s, field.y + field.height - 6.0f * s, 2.0f * s, kButtonColour);
    }
    else
    {
        // A text wider than the field shows its end, where the caret is.
        const std::string shown = keyboard.IsSecure() ? Bullets(text) : text;
        const float width = canvas.Measure(shown, kFieldFontSize);
        // Short text starts at the left edge. With that edge at 14, a width of 84 and text 100
        // wide at scale 1, it starts at 98 - 100 - 4 = -6 and ends at 94, the last 4 pixels being
        // left for the caret.
        const float start = std::min(inner.x, inner.x + inner.width - width - 4.0f * s);
        const float end = canvas.Text(shown, kFieldFontSize, start, baseline, kTextColour);
        if (editing)
            canvas.Line(end + s, field.y + 6.0f * s, end + s, field.y + field.height - 6.0f * s, 2.0f * s, kButtonColour);
    }
    // The clear button and the labels lie outside the text's clip and would be cut away by it.
    canvas.ResetClip();
    if (clearSpace > 0.0f)
    {
        // The circle spans 6 to 22 points from the field's right edge, inside the 24 reserved
        // above.
        const float cx = field.x + field.width - 14.0f * s, cy = field.y + field.height * 0.5f, r = 8.0f * s;
        canvas.RoundedRect({cx - r, cy - r, 2.0f * r, 2.0f * r}, r, kClearColour);
        const float arm = 3.5f * s;
        canvas.Line(cx - arm, cy - arm, cx + arm, cy + arm, 1.5f * s, kFieldColour);
        canvas.Line(cx - arm, cy + arm, cx + arm, cy - arm, 1.5f * s, kFieldColour);
    }

    // Done (bold) and Cancel, centred in their places.
    const struct
    {
        const KeyboardRect& place;
        const char* label;
        bool bold;
    } buttons[] = {{layout.done, "Done", true}, {layout.cancel, "Cancel", false}};
    for (const auto& button : buttons)
    {
        const KeyboardRect place = ToCanvas(button.place, layout.view, s);
        // The bold label's second pass reaches one pixel further than its measured width.
        const float width = canvas.Measure(button.label, 17.0f) + (button.bold ? 1.0f : 0.0f);
        canvas.Text(button.label, 17.0f, place.x + (place.width - width) * 0.5f, place.y + place.height * 0.5f + 17.0f * s * 0.35f,
                    kButtonColour, button.bold);
    }
}

void DrawTextView(Canvas& canvas, const KeyboardDelegate& keyboard)
{
    const float s = canvas.Scale();
    canvas.RoundedRect({0.0f, 0.0f, float(canvas.Width()), float(canvas.Height())}, 0.0f, kFieldColour);
    canvas.RoundedRect({0.0f, 0.0f, float(canvas.Width()), std::max(1.0f, s * 0.5f)}, 0.0f, kHairlineColour);
    // The conditional makes a temporary string in either case; binding it to the reference keeps
    // it alive until the function ends.
    const std::string& text = keyboard.IsSecure() ? Bullets(keyboard.GetShownText()) : keyboard.GetShownText();
    // 22.5 points from line to line, so the first baselines lie at 26 and 48.5 points.
    const float lineHeight = kTextViewFontSize * 1.25f * s;
    float baseline = 8.0f * s + kTextViewFontSize * s;
    float end = 8.0f * s;
    size_t begin = 0;
    // Runs at least once, and once more after a final newline. That puts the caret at the left
    // margin for empty text and at the start of a fresh last line.
    while (true)
    {
        const size_t newline = text.find('\n', begin);
        end = canvas.Text(text.substr(begin, newline == std::string::npos ? std::string::npos : newline - begin), kTextViewFontSize,
                          8.0f * s, baseline, kTextColour);
        if (newline == std::string::npos)
            break;
        // At most the text's size, a start that both find and substr accept.
        begin = newline + 1;
        baseline += lineHeight;
    }
    // Here the end and the baseline are those of the last line, where the caret belongs.
    if (keyboard.HasInputFocus())
        canvas.Line(end + s, baseline - kTextViewFontSize * s * 0.85f, end + s, baseline + kTextViewFontSize * s * 0.2f, 2.0f * s,
                    kButtonColour);
}
} // namespace

// From left to right: a view 320 wide at x 0 with a field of 120 puts the field at 8 to 128, Done
// at 136 to 200 and Cancel at 208 to 312. In multi-line mode the three keep their empty
// rectangles, which no point can hit.
KeyboardEditViewLayout LayoutKeyboardEditView(const KeyboardDelegate& keyboard)
{
    KeyboardEditViewLayout layout;
    layout.view = keyboard.GetEditViewFrame();
    if (keyboard.IsMultiline())
        return layout;
    const float top = layout.view.y + (layout.view.height - kControlHeight) * 0.5f;
    layout.field = {layout.view.x + kMargin, top, keyboard.GetTextFieldWidth(), kControlHeight};
    layout.done = {layout.field.x + layout.field.width + kMargin, top, kDoneWidth, kControlHeight};
    const float cancelX = layout.done.x + layout.done.width + kMargin;
    // A view too narrow for Cancel gives it a width of zero instead of a negative one, so it
    // cannot be hit.
    layout.cancel = {cancelX, top, std::max(0.0f, layout.view.x + layout.view.width - kMargin - cancelX), kControlHeight};
    return layout;
}

int HitKeyboardEditView(float x, float y)
{
    const KeyboardDelegate* keyboard = ShownKeyboard();
    if (keyboard == nullptr)
        return kEditViewNothing;
    const KeyboardEditViewLayout layout = LayoutKeyboardEditView(*keyboard);
    if (!Contains(layout.view, x, y))
        return kEditViewNothing;
    if (keyboard->IsMultiline())
        return kEditViewText;
    if (Contains(layout.done, x, y))
        return kEditViewDone;
    if (Contains(layout.cancel, x, y))
        return kEditViewCancel;
    // The rest of the toolbar counts as the field, including the gaps between the controls and the
    // clear button.
    return kEditViewField;
}

std::shared_ptr<const TouchView> KeyboardToolbarViewAt(float x, float y)
{
    const int part = HitKeyboardEditView(x, y);
    if (part == kEditViewNothing || part == kEditViewText)
        return nullptr;
    // A part was hit, so the instance exists and needs no check.
    return KeyboardDelegate::InstanceIfCreated()->GetToolbarView();
}

// Only where the touch ends counts, not where it began. Without a shown keyboard the pointer is
// null, but the hit is then nothing and neither branch uses it.
void KeyboardToolbarTouchEnded(float x, float y)
{
    KeyboardDelegate* keyboard = ShownKeyboard();
    const int part = HitKeyboardEditView(x, y);
    if (part == kEditViewDone)
        keyboard->TextInputDone();
    else if (part == kEditViewCancel)
        keyboard->TextInputCancel();
}

bool DrawKeyboardEditView(int pixelWidth, int pixelHeight, unsigned framebuffer)
{
    const KeyboardDelegate* keyboard = ShownKeyboard();
    const std::shared_ptr<const TouchView>& gameView = GetTouchGameView();
    if (keyboard == nullptr || gameView == nullptr || gameView->width <= 0.0f || pixelWidth <= 0 || pixelHeight <= 0 ||
        SystemFace() == nullptr)
        return false;
    // The width sets the scale for both axes: 1280 pixels over 640 points give 2.
    const float scale = float(pixelWidth) / gameView->width;
    const KeyboardEditViewLayout layout = LayoutKeyboardEditView(*keyboard);
    // The part of the view inside the framebuffer (a text view reaches below
    // the game view: this platform's keyboard takes no room).
    const int left = std::max(0, int(std::lround(layout.view.x * scale)));
    const int top = std::max(0, int(std::lround(layout.view.y * scale)));
    const int right = std::min(pixelWidth, int(std::lround((layout.view.x + layout.view.width) * scale)));
    const int bottom = std::min(pixelHeight, int(std::lround((layout.view.y + layout.view.height) * scale)));
    if (right <= left || bottom <= top)
        return false;
    OverlayGL gl;
    if (!gl.ResolveOrSay("Keyboard"))
        return false;
    // Sized for the whole view, including what falls outside the framebuffer, so the painting code
    // needs to know nothing of the crop.
    Canvas canvas(int(std::lround(layout.view.width * scale)), int(std::lround(layout.view.height * scale)), scale);
    if (keyboard->IsMultiline())
        DrawTextView(canvas, *keyboard);
    else
        DrawToolbar(canvas, *keyboard, layout);
    // Rows bottom-up, as GL takes them, of the part that shows.
    const int width = right - left, height = bottom - top;
    // Nonzero only when the view begins left of or above the framebuffer: a view at x -10 and
    // scale 2 skips 20 columns.
    const int offsetX = left - int(std::lround(layout.view.x * scale)), offsetY = top - int(std::lround(layout.view.y * scale));
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
    {
        // The canvas height and the view's edges are rounded separately and may differ by one. A
        // view at pixel 10.4 and 20.4 high spans rows 10 to 31, which is 21, while the canvas has
        // 20; the last canvas row then serves twice.
        const int source = std::min(canvas.Height() - 1, offsetY + height - 1 - y);
        std::copy_n(canvas.Pixels() + (size_t(source) * size_t(canvas.Width()) + size_t(std::min(offsetX, canvas.Width() - 1))) * 4,
                    size_t(std::min(width, canvas.Width() - offsetX)) * 4, rows.begin() + std::ptrdiff_t(size_t(y) * size_t(width) * 4));
    }
    OverlayGLState state(gl);
    // GL counts from the bottom: with 720 rows and a view ending at row 700, the picture starts at
    // 20.
    BlitOverlayPixels(gl, rows.data(), width, height, framebuffer, left, pixelHeight - bottom, width, height);
    return true;
}
