// The drawing layer without a display: draw state, images and their
// decoding, fonts, the recorder and pixel collision.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "draw/draw_internal.h"
#include "support/draw_fixtures.h"

using namespace drawtest;

namespace {

// A fresh headless 640x480 target made current, handles at the top left,
// empty collision layers; whatever was current before comes back afterwards.
class DrawFixture : public ::testing::Test {
protected:
    // The target, the auto-centre switch and the collision layers are global, so the first two are
    // saved before they are replaced. A new target brings its own default draw state, so no test
    // inherits a colour, scale or font from the one before.
    void SetUp() override {
        saved_target_ = CurrentGraphics();
        saved_centre_ = platform::AutoCentreOn();
        target_ = platform::NewTargetFor(HeadlessDrawDriver(), 640, 480);
        SetGraphics(target_);
        SetAutoCentre(false);
        ClearCollisionLayers(0);
    }
    // The recorder is detached because a test hands it a local vector, which is gone once the test
    // body has returned.
    void TearDown() override {
        SetDrawRecorder(nullptr);
        ClearCollisionLayers(0);
        SetAutoCentre(saved_centre_);
        SetGraphics(saved_target_);
    }
    // Kept so that a test which switches to another target can come back to this one.
    Graphics* target_ = nullptr;
    Graphics* saved_target_ = nullptr;
    bool saved_centre_ = false;
};

using DrawTarget = DrawFixture;
using DrawImage = DrawFixture;
using DrawText = DrawFixture;
using DrawRecorder = DrawFixture;
using DrawHeadless = DrawFixture;
using CollideLayers = DrawFixture;

std::vector<uint32_t> pixelsOf(const ImagePtr& im, int frame = 0) {
    return Lock(im, frame, true, false)->pixels;
}

}  // namespace

TEST_F(DrawTarget, NewTargetStartsAtTheDefaults) {
    const DrawState& s = CurrentDrawState();
    EXPECT_EQ(s.r, 255);
    EXPECT_EQ(s.g, 255);
    EXPECT_EQ(s.b, 255);
    EXPECT_EQ(s.alpha, 1.0f);
    EXPECT_EQ(s.blend, MASKBLEND);
    EXPECT_EQ(s.sx, 1.0f);
    EXPECT_EQ(s.sy, 1.0f);
    EXPECT_EQ(s.angle, 0.0f);
    EXPECT_EQ(s.line_width, 1.0f);
    // No font is chosen at first, which is why TextWidth gives 0 until UseFont is called.
    EXPECT_EQ(s.font, nullptr);
}

TEST_F(DrawTarget, ValuesAreClampedWhenSet) {
    struct Case {
        int r, g, b;
        float alpha;
        int blend;
        int want_r, want_g, want_b;
        float want_alpha;
        int want_blend;
    };
    // NaN fails every ordered comparison, so a clamp made of comparisons can let it through. It
    // has to end up as alpha 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Blend modes are clamped like the colours: 0 is raised to MASKBLEND, 9 is lowered to
    // SHADEBLEND, and 3 and 4 pass unchanged as ALPHABLEND and LIGHTBLEND.
    const Case cases[] = {
        {-5, 300, 128, 1.5f, 0, 0, 255, 128, 1.0f, MASKBLEND},  // paddle glow 4 x 0.5
        {0, 0, 0, -0.2f, 9, 0, 0, 0, 0.0f, SHADEBLEND},         // a caption far below
        {200, 180, 190, 0.35f, 3, 200, 180, 190, 0.35f, ALPHABLEND},
        {256, -1, 255, nan, 4, 255, 0, 255, 0.0f, LIGHTBLEND},
    };
    for (const Case& c : cases) {
        SetColor(c.r, c.g, c.b);
        SetAlpha(c.alpha);
        SetBlend(c.blend);
        const DrawState& s = CurrentDrawState();
        EXPECT_EQ(s.r, c.want_r) << c.r;
        EXPECT_EQ(s.g, c.want_g) << c.g;
        EXPECT_EQ(s.b, c.want_b) << c.b;
        EXPECT_EQ(s.alpha, c.want_alpha) << c.alpha;
        EXPECT_EQ(s.blend, c.want_blend) << c.blend;
    }
}

TEST_F(DrawTarget, StateBelongsToItsTargetAndSurvivesFlips) {
    SetColor(10, 20, 30);
    SetAlpha(0.35f);
    SetBlend(ALPHABLEND);
    SetDrawScale(-2.0f, 0.5f);
    SetDrawAngle(90.0f);
    SetLineWidth(3.0f);
    // The flip comes between setting the state and leaving the target, and another follows the
    // return, so a reset in either place would show below.
    Flip(-1);
    Graphics* other = platform::NewTargetFor(HeadlessDrawDriver(), 64, 64);
    SetGraphics(other);
    // The new target starts from its own defaults; with shared state this would read 10.
    EXPECT_EQ(CurrentDrawState().r, 255);
    // Black set here must stay with the second target. If it leaked, the first would read 0 in all
    // three channels instead of 10, 20, 30.
    SetColor(0, 0, 0);
    SetGraphics(target_);
    Flip(0);
    const DrawState& s = CurrentDrawState();
    EXPECT_EQ(s.r, 10);
    EXPECT_EQ(s.g, 20);
    EXPECT_EQ(s.b, 30);
    EXPECT_EQ(s.alpha, 0.35f);
    EXPECT_EQ(s.blend, ALPHABLEND);
    EXPECT_EQ(s.sx, -2.0f);
    EXPECT_EQ(s.sy, 0.5f);
    EXPECT_EQ(s.angle, 90.0f);
    EXPECT_EQ(s.line_width, 3.0f);
}

TEST_F(DrawImage, DecodesEveryColourType) {
    // Red, half-covered green, black, white.
    const std::vector<uint32_t> src = {argb(255, 255, 0, 0), argb(128, 0, 255, 0),
                                       argb(255, 0, 0, 0), argb(255, 255, 255, 255)};
    struct Case {
        const char* name;
        Png type;
        bool alpha;
        std::vector<uint32_t> want;
    };
    const Case cases[] = {
        {"palette", Png::Palette, false, {0xffff0000, 0xff00ff00, 0xff000000, 0xffffffff}},
        {"palette+tRNS", Png::PaletteTrns, true, {0xffff0000, 0x8000ff00, 0xff000000, 0xffffffff}},
        {"rgb", Png::Rgb, false, {0xffff0000, 0xff00ff00, 0xff000000, 0xffffffff}},
        {"rgba", Png::Rgba, true, {0xffff0000, 0x8000ff00, 0xff000000, 0xffffffff}},
        {"grey", Png::Gray, false, {0xffffffff, 0xff000000, 0xff000000, 0xffffffff}},
    };
    for (const Case& c : cases) {
        std::string name =
            registerPng(std::string("test\\draw\\types_") + c.name + ".png", 2, 2, src, c.type);
        ImagePtr im = ReadImage(name, FILTEREDIMAGE);
        ASSERT_NE(im, nullptr) << c.name;
        EXPECT_EQ(ImageWidth(im), 2) << c.name;
        EXPECT_EQ(ImageHeight(im), 2) << c.name;
        EXPECT_EQ(ImageFrames(im), 1) << c.name;
        EXPECT_EQ(ImageHasAlpha(im), c.alpha) << c.name;
        EXPECT_EQ(pixelsOf(im), c.want) << c.name;
    }
}

TEST_F(DrawImage, MaskedPicturesWithoutAlphaLoseExactlyTheirBlack) {
    const uint32_t black = argb(255, 0, 0, 0), near_black = argb(255, 1, 0, 0),
                   red = argb(255, 255, 0, 0);
    const std::vector<uint32_t> src = {black, near_black, red, black};
    struct Case {
        Png type;
        int flags;
        uint32_t want_black;
    };
    const Case cases[] = {
        {Png::Palette, -1, 0x00000000},  // tile strips: black is cut out
        {Png::Rgb, -1, 0x00000000},
        {Png::Rgb, MASKEDIMAGE, 0x00000000},
        {Png::Palette, FILTEREDIMAGE, black},  // single images keep black
        {Png::Rgba, -1, black},                // own alpha wins over the mask
        {Png::PaletteTrns, -1, black},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string name =
            registerPng("test\\draw\\mask" + std::to_string(n++) + ".png", 2, 2, src, c.type);
        ImagePtr im = ReadFramedImage(name, 2, 1, 0, 2, c.flags);
        ASSERT_NE(im, nullptr);
        EXPECT_EQ(pixelsOf(im, 0)[0], c.want_black) << n;
        EXPECT_EQ(pixelsOf(im, 0)[1], near_black) << n;
        EXPECT_EQ(pixelsOf(im, 1)[0], red) << n;
        EXPECT_EQ(pixelsOf(im, 1)[1], c.want_black) << n;
    }
}

TEST_F(DrawImage, FramesAreCutLeftToRightThenTopToBottom) {
    // A 3 x 2 sheet of 4 x 3 cells, cell k filled with colour k.
    std::vector<uint32_t> sheet(12 * 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            sheet[y * 12 + x] = argb(255, 10 * ((y / 3) * 3 + x / 4 + 1), 7, 9);
    std::string name = registerPng("test\\draw\\sheet.png", 12, 6, sheet, Png::Rgba);

    SetAutoCentre(true);
    ImagePtr im = ReadFramedImage(name, 4, 3, 1, 4, -1);
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(ImageFrames(im), 4);
    EXPECT_EQ(ImageWidth(im), 4);
    EXPECT_EQ(ImageHeight(im), 3);
    EXPECT_EQ(ImageHandleX(im), 2.0f);
    EXPECT_EQ(ImageHandleY(im), 1.5f);
    for (int f = 0; f < 4; ++f)
        for (uint32_t c : pixelsOf(im, f)) EXPECT_EQ(R(c), 10 * (f + 2)) << "frame " << f;

    // The glass lens: odd sizes get a half-pixel handle.
    ImagePtr lens = NewImage(51, 50, 1, -1);
    EXPECT_EQ(ImageHandleX(lens), 25.5f);
    EXPECT_EQ(ImageHandleY(lens), 25.0f);
    SetAutoCentre(false);
    EXPECT_EQ(ImageHandleX(ReadImage(name, 2)), 0.0f);

    // Cells the sheet does not have.
    EXPECT_EQ(ReadFramedImage(name, 4, 3, 3, 4, -1), nullptr);
    EXPECT_EQ(ReadFramedImage(name, 13, 3, 0, 1, -1), nullptr);
    EXPECT_EQ(ReadFramedImage(name, 0, 3, 0, 1, -1), nullptr);
}

TEST_F(DrawImage, UndecodableMediaGiveNullAndNullImagesAreHarmless) {
    std::vector<unsigned char> good =
        encodePng(4, 4, std::vector<uint32_t>(16, 0xff123456), Png::Rgb);
    registerBytes("test\\draw\\truncated.png",
                  std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2));
    registerBytes("test\\draw\\garbage.png", std::vector<unsigned char>(64, 0x5a));
    registerBytes("test\\draw\\empty.png", {});
    for (const char* name : {"test\\draw\\truncated.png", "test\\draw\\garbage.png",
                             "test\\draw\\empty.png", "test\\draw\\never_registered.png"}) {
        EXPECT_EQ(ReadImage(name, 2), nullptr) << name;
        EXPECT_EQ(ReadFramedImage(name, 2, 2, 0, 1, -1), nullptr) << name;
        EXPECT_EQ(ReadFont(name, 14, 4), nullptr) << name;
    }
    ImagePtr none;
    DrawSprite(none, 10, 10, 0);
    TileFill(none, 0, 0, 0);
    EXPECT_EQ(Lock(none, 0, true, true), nullptr);
    EXPECT_EQ(ImageWidth(none), 0);
    EXPECT_FALSE(ImageHasAlpha(none));
    EXPECT_TRUE(PixelCollide(none, 10, 10, 0, 0, 1, 3).empty());
    EXPECT_TRUE(PixelCollide(solidImage(40, 40, 0xffffffff), 0, 0, 0, 1, 0, 0).empty());
}

// Decoding ahead on a second thread must hand out exactly what decoding on
// demand gives, never bytes registered since, and leave the finer sets lazy.
TEST_F(DrawImage, PicturesDecodedAheadAreThoseDecodedOnDemand) {
    const std::vector<uint32_t> a = {0xff102030, 0x80405060, 0x00000000,
                                     0xff7f8f9f, 0x40ffffff, 0xff000001};
    const std::vector<uint32_t> b = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffff0000};
    const std::vector<uint32_t> b2(4, 0xff336699);
    std::vector<unsigned char> good = encodePng(2, 2, b, Png::Rgb);
    registerPng("test\\ahead\\a.png", 3, 2, a, Png::Rgba);
    registerPng("test\\ahead\\b.png", 2, 2, b, Png::Palette);
    registerPng("test\\ahead\\c.png", 2, 2, b, Png::Gray);
    registerPng("test\\ahead\\hd2\\a.png", 6, 4, std::vector<uint32_t>(24, 0xffffffff), Png::Rgba);
    registerBytes("test\\ahead\\half.png",
                  std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2));
    registerBytes("test\\ahead\\garbage.png", std::vector<unsigned char>(64, 0x5a));
    SetPictureSetResolver([](const std::string& name, int k) -> std::string {
        return name == "test\\ahead\\a.png" && k == 2 ? "test\\ahead\\hd2\\a.png" : "";
    });
    auto pixelsOf = [](const ImagePtr& im) {
        Pixmap* p = im ? Lock(im, 0, true, false) : nullptr;
        return p ? p->pixels : std::vector<uint32_t>();
    };
    for (int round = 0; round < 2; ++round) {
        platform::DecodeAhead();
        std::vector<std::string> names = platform::DecodeAheadNames();
        auto has = [&](const char* n) {
            return std::find(names.begin(), names.end(), n) != names.end();
        };
        EXPECT_TRUE(has("test\\ahead\\a.png") && has("test\\ahead\\b.png") &&
                    has("test\\ahead\\half.png"));
        EXPECT_FALSE(has("test\\ahead\\hd2\\a.png")) << "a finer set stays lazy";
        EXPECT_FALSE(has("test\\ahead\\garbage.png")) << "not a PNG";
        if (round == 0) platform::FinishDecodingAhead();  // then the second round races it
        // Registered anew after the batch began: the new bytes count.
        registerPng("test\\ahead\\b.png", 2, 2, round == 0 ? b2 : b, Png::Palette);
        EXPECT_EQ(pixelsOf(ReadImage("test\\ahead\\b.png", 0)), round == 0 ? b2 : b);
        EXPECT_EQ(pixelsOf(ReadImage("test\\ahead\\a.png", 0)), a);
        EXPECT_EQ(pixelsOf(ReadImage("test\\ahead\\a.png", 0)), a) << "taken twice";
        ImagePtr gray = ReadFramedImage("test\\ahead\\c.png", 1, 2, 1, 1, 0);
        ASSERT_NE(gray, nullptr);
        EXPECT_EQ(pixelsOf(gray), (std::vector<uint32_t>{0xff000000, 0xffffffff}));
        EXPECT_EQ(ReadImage("test\\ahead\\half.png", 0), nullptr);
        platform::ForgetDecodedAhead();
    }
    SetPictureSetResolver(nullptr);
}

TEST_F(DrawImage, NewImagePixelsAreWrittenThroughLock) {
    ImagePtr im = NewImage(3, 2, 2, -1);
    ASSERT_NE(im, nullptr);
    EXPECT_TRUE(ImageHasAlpha(im));
    Pixmap* p = Lock(im, 1, true, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 3);
    EXPECT_EQ(p->height, 2);
    for (uint32_t c : p->pixels) EXPECT_EQ(c, 0u);  // transparent black
    p->WritePixel(2, 1, 0x80ff8000);
    // With plain row arithmetic x = 3 in row 0 would land on (0, 1), so the bounds have to be
    // checked for each coordinate and not just for the final index.
    p->WritePixel(3, 0, 0xffffffff);  // outside: ignored
    // A second Lock sees what was written through the first pointer, without any step in between
    // to hand the pixels back.
    EXPECT_EQ(Lock(im, 1, true, false)->ReadPixel(2, 1), 0x80ff8000u);
    EXPECT_EQ(p->ReadPixel(-1, 0), 0u);
    // The write went to frame 1; frame 0 has pixels of its own and stays clear.
    EXPECT_EQ(Lock(im, 0, true, false)->ReadPixel(2, 1), 0u);
    // Two frames are numbered 0 and 1, so 2 is already past the end.
    EXPECT_EQ(Lock(im, 2, true, true), nullptr);
    EXPECT_EQ(NewImage(0, 5, 1, 0), nullptr);
}

TEST_F(DrawText, WidthsAddUpAndFollowTheFont) {
    EXPECT_EQ(TextWidth("Score:100"), 0);  // no font yet
    FontPtr font = testFont();
    ASSERT_NE(font, nullptr);
    UseFont(font);
    EXPECT_GT(TextWidth("Score:"), 0);
    // The sum must hold exactly, so neither kerning nor rounding may creep in where the two
    // strings join.
    EXPECT_EQ(TextWidth("Score:1234"), TextWidth("Score:") + TextWidth("1234"));
    EXPECT_GT(TextWidth("WWWW"), TextWidth("iiii"));
    // A space leaves no ink but still moves the pen.
    EXPECT_GT(TextWidth(" "), 0);
    FontPtr big = testFont(28);
    UseFont(big);
    EXPECT_GT(TextWidth("Level 12"), TextWidth("Level 1"));
    // Measured before the small font comes back, because TextWidth uses whichever font is current
    // at the call.
    int wide = TextWidth("Game Over");
    UseFont(font);
    // The limits of one and a half and two and a half times lie around a doubling and leave room
    // for rounding to whole pixels.
    EXPECT_GT(wide, 3 * TextWidth("Game Over") / 2);
    EXPECT_LT(wide, 5 * TextWidth("Game Over") / 2);
    EXPECT_EQ(ReadFont("test\\draw\\font.ttf", 0, 4), nullptr);
}

TEST_F(DrawRecorder, RecordsEveryDrawWithItsState) {
    std::vector<DrawCall> calls;
    SetDrawRecorder(&calls);
    ImagePtr ball = solidImage(16, 16, 0xffffffff);
    SetDrawScale(1.5f, 1.5f);
    SetDrawAngle(30.0f);
    DrawSprite(ball, 100.0f, 200.0f, 0);
    SetDrawScale(1.0f, 1.0f);
    SetColor(0, 0, 0);
    SetAlpha(0.5f);
    DrawSprite(nullptr, 1.0f, 2.0f, 0);  // an unloaded image still shows as a call
    TileFill(ball, 0.0f, -3.0f, 0);
    DrawLine(1, 2, 3, 4);
    DrawRect(5, 6, 7, 8);
    RenderText("Lifes:3", 562, 2);
    DrawPixmap(*GrabPixmap(0, 0, 4, 4), 9, 10);
    Flip(-1);
    SetDrawRecorder(nullptr);
    DrawSprite(ball, 0, 0, 0);

    ASSERT_EQ(calls.size(), 8u);
    const DrawCall::Kind kinds[] = {DrawCall::Sprite, DrawCall::Sprite, DrawCall::Tile,
                                    DrawCall::Line,   DrawCall::Rect,   DrawCall::Text,
                                    DrawCall::Pixmap, DrawCall::Flip};
    for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].kind, kinds[i]) << i;
    EXPECT_EQ(calls[0].image, ball.get());
    EXPECT_EQ(calls[0].x, 100.0f);
    EXPECT_EQ(calls[0].y, 200.0f);
    EXPECT_EQ(calls[0].state.sx, 1.5f);
    EXPECT_EQ(calls[0].state.angle, 30.0f);
    EXPECT_EQ(calls[0].state.r, 255);
    EXPECT_EQ(calls[1].image, nullptr);
    EXPECT_EQ(calls[1].state.r, 0);
    EXPECT_EQ(calls[1].state.alpha, 0.5f);
    EXPECT_EQ(calls[3].x2, 3.0f);
    EXPECT_EQ(calls[3].y2, 4.0f);
    EXPECT_EQ(calls[5].text, "Lifes:3");
    EXPECT_EQ(calls[6].x, 9.0f);
}

TEST_F(DrawHeadless, KeepsStateAndPixelsButReadsBackBlack) {
    SelectDrawDriver(HeadlessDrawDriver(), 2);
    Graphics* g = OpenGraphics(640, 480, 0, 60, 2);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(CurrentGraphics(), g);
    SetBlend(SOLIDBLEND);
    SetColor(255, 255, 255);
    // White covers the whole target, so the black read back below shows that this driver paints
    // nothing.
    DrawRect(0, 0, 640, 480);
    Flip(1);
    // The area starts 10 pixels left of the target and ends 10 rows below it. The pixmap keeps the
    // size asked for and is not cut down to the part that overlaps.
    std::unique_ptr<Pixmap> grab = GrabPixmap(-10, 470, 30, 20);
    EXPECT_EQ(grab->width, 30);
    EXPECT_EQ(grab->height, 20);
    for (uint32_t c : grab->pixels) ASSERT_EQ(c, 0xff000000u);
    // A negative width gives an empty pixmap and not null, so the result can be used without a
    // check.
    EXPECT_EQ(GrabPixmap(0, 0, -1, 5)->pixels.size(), 0u);
    EXPECT_EQ(CurrentDrawState().blend, SOLIDBLEND);
}

// One shape stored in layer 1, another tested against it; collisions are
// symmetric, so the test runs both ways round.
TEST_F(CollideLayers, ShapesCollidePixelByPixel) {
    enum Kind { Box10, Box2, Bar, Half, Alpha127, Alpha128, BlackNoAlpha };
    std::vector<ImagePtr> img(7);
    img[Box10] = solidImage(10, 10, 0xffffffff);
    img[Box2] = solidImage(2, 2, 0xffffffff);
    SetAutoCentre(true);
    img[Bar] = solidImage(20, 2, 0xffffffff);  // handle at (10, 1)
    SetAutoCentre(false);
    img[Half] = solidImage(10, 10, 0x00ffffff);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x) Lock(img[Half], 0, false, true)->WritePixel(x, y, 0xffffffff);
    img[Alpha127] = solidImage(10, 10, 0x7fffffff);
    img[Alpha128] = solidImage(10, 10, 0x80ffffff);
    img[BlackNoAlpha] = ReadImage(registerPng("test\\draw\\black.png", 10, 10,
                                              std::vector<uint32_t>(100, 0xff000000), Png::Rgb),
                                  -1);

    struct Place {
        Kind kind;
        float x, y, sx = 1, sy = 1, angle = 0;
    };
    struct Case {
        const char* what;
        Place a, b;
        bool hit;
    };
    const Case cases[] = {
        {"overlap", {Box10, 0, 0}, {Box10, 5, 5}, true},
        {"touching sides", {Box10, 0, 0}, {Box10, 10, 0}, false},
        {"touching corners", {Box10, 0, 0}, {Box10, 10, 10}, false},
        {"one pixel in common", {Box10, 0, 0}, {Box10, 9, 9}, true},
        {"scaled up reaches", {Box10, 0, 0, 2, 2}, {Box2, 19, 19}, true},
        {"scaled up touches", {Box10, 0, 0, 2, 2}, {Box2, 20, 0}, false},
        {"scaled down stops short", {Box10, 0, 0, 0.5f, 0.5f}, {Box2, 5, 0}, false},
        {"both scaled", {Box10, 0, 0}, {Box2, 8, 0, 3, 3}, true},
        {"both scaled apart", {Box10, 0, 0}, {Box2, 10, 0, 3, 3}, false},
        {"stretched by fractions", {Box10, 0, 0, 1.25f, 1}, {Box2, 11, 0}, true},
        {"stretched, centre on the edge", {Box10, 0, 0, 1.25f, 1}, {Box2, 12, 0}, false},
        {"rotated bar end", {Bar, 50, 50, 1, 1, 90}, {Box2, 49, 58}, true},
        {"rotated bar off its old span", {Bar, 50, 50, 1, 1, 90}, {Box2, 56, 50}, false},
        {"mirrored", {Box10, 20, 0, -1, 1}, {Box2, 12, 0}, true},
        {"mirrored away", {Box10, 20, 0, -1, 1}, {Box2, 21, 0}, false},
        {"solid half", {Half, 0, 0}, {Box2, 3, 2}, true},
        {"transparent half", {Half, 0, 0}, {Box2, 6, 2}, false},
        {"solid only where the other is clear", {Half, 0, 0}, {Half, 5, 0}, false},
        {"alpha 127 is clear", {Alpha127, 0, 0}, {Box10, 0, 0}, false},
        {"alpha 128 is solid", {Alpha128, 0, 0}, {Box10, 0, 0}, true},
        {"no alpha channel is solid, black too", {BlackNoAlpha, 0, 0}, {Box2, 4, 4}, true},
        {"zero scale covers nothing", {Box10, 0, 0, 0, 1}, {Box10, 0, 0}, false},
        {"far off the canvas", {Box10, -500, 900}, {Box2, -495, 905}, true},
    };
    auto put = [&](const Place& p, uint32_t test, uint32_t write, int id) {
        SetDrawScale(p.sx, p.sy);
        SetDrawAngle(p.angle);
        return PixelCollide(img[p.kind], p.x, p.y, 0, test, write, id);
    };
    for (const Case& c : cases) {
        for (bool swapped : {false, true}) {
            const Place& first = swapped ? c.b : c.a;
            const Place& second = swapped ? c.a : c.b;
            ClearCollisionLayers(0);
            EXPECT_TRUE(put(first, 0, 1, 7).empty());
            std::vector<int> hits = put(second, 1, 0, 0);
            EXPECT_EQ(hits, c.hit ? std::vector<int>{7} : std::vector<int>{})
                << c.what << (swapped ? " (swapped)" : "");
        }
    }
}

TEST_F(CollideLayers, LayersAreTestedWrittenAndClearedByMask) {
    ImagePtr box = solidImage(10, 10, 0xffffffff);
    ImagePtr field = solidImage(100, 100, 0xffffffff);
    // Each bit of a mask is a layer of its own: id 3 goes into two layers at once, and id 4 uses
    // the top bit, where a signed shift would cause trouble.
    PixelCollide(box, 0, 0, 0, 0, 1u, 1);
    PixelCollide(box, 20, 0, 0, 0, 2u, 2);
    PixelCollide(box, 40, 0, 0, 0, 1u | 4u, 3);
    PixelCollide(box, 60, 0, 0, 0, 1u << 31, 4);
    PixelCollide(box, 500, 0, 0, 0, 1u, 5);  // outside the field
    // Write mask 0 stores nothing, so probing again and again does not change the layers.
    auto probe = [&](uint32_t mask) { return PixelCollide(field, 0, 0, 0, mask, 0, 0); };
    EXPECT_EQ(probe(1u), (std::vector<int>{1, 3}));
    EXPECT_EQ(probe(2u), (std::vector<int>{2}));
    EXPECT_EQ(probe(4u), (std::vector<int>{3}));
    EXPECT_EQ(probe(1u << 31), (std::vector<int>{4}));
    // Id 3 matches through two layers but is reported once.
    EXPECT_EQ(probe(0xffffffffu), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(probe(8u), (std::vector<int>{}));

    ClearCollisionLayers(1u);
    EXPECT_EQ(probe(1u), (std::vector<int>{}));
    EXPECT_EQ(probe(4u), (std::vector<int>{3}));  // still in its other layer
    EXPECT_EQ(probe(0xffffffffu), (std::vector<int>{2, 3, 4}));
    // Mask 0 clears every layer here, whereas in PixelCollide it selects none.
    ClearCollisionLayers(0);
    EXPECT_EQ(probe(0xffffffffu), (std::vector<int>{}));

    // A call tests before it writes: it never finds itself.
    EXPECT_EQ(PixelCollide(box, 0, 0, 0, 1u, 1u, 8), (std::vector<int>{}));
    // Finding 8 shows that the call before did store its shape after testing, and 9 is again
    // missing from its own result.
    EXPECT_EQ(PixelCollide(box, 0, 0, 0, 1u, 1u, 9), (std::vector<int>{8}));
}

TEST_F(CollideLayers, RewrittenPixelsCountFromTheirNextUse) {
    ImagePtr shape = solidImage(10, 10, 0x00000000);
    ImagePtr ball = solidImage(4, 4, 0xffffffff);
    PixelCollide(shape, 0, 0, 0, 0, 1u, 1);
    // Same image and same place as before, so only the pixels at the moment of storing tell the
    // two ids apart. The ball tests both layers through mask 3.
    Lock(shape, 0, false, true)->ClearPixels(0xffffffff);
    PixelCollide(shape, 0, 0, 0, 0, 2u, 2);
    // The shape stored before the rewrite keeps the pixels it was stored with.
    EXPECT_EQ(PixelCollide(ball, 3, 3, 0, 3u, 0, 0), (std::vector<int>{2}));
}
