// One frame of a busy scene drawn by the display list, against the same triangles submitted
// with hand-written GL calls in a single draw, both headless on the same EGL context.
//
// The scene: a full-screen background, 400 images from one atlas (a third of them rotated, some
// scaled and translucent), 30 labels, 4 nine-slice panels and one object with a glow filter, on
// a 1500 x 844 stage shown in a 1280 x 720 screen. The labels are textured quads from the same
// atlas standing in for text fields (a text field draws its glyphs as such quads).
//
// The program prints "display list / direct = R" after the runs.

#include "bench/BenchRun.h"
#include "platform/backends/headless/EglContext.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Renderer.h"
#include "platform/display/SliceImage.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextureAtlas.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace platform::display;

namespace {

// The vertex shader in direct() divides by 640 and 360, half of these, so the two places must
// change together.
constexpr int kScreenW = 1280, kScreenH = 720;

// Built once by scene() and shared by both benchmarks. `gl` is declared first and so destroyed
// last, after the renderer and the textures that need its context.
struct Scene {
    std::unique_ptr<platform::backends::headless::EglContext> gl;
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<Stage> stage;
    std::shared_ptr<TextureAtlas> atlas;
    std::vector<std::shared_ptr<Mesh>> meshes; // every drawn mesh, for the direct submission
};

std::shared_ptr<Texture> makeAtlasTexture() {
    constexpr int size = 1024;
    std::vector<std::uint8_t> px(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            // The casts keep the low eight bits, so the colours repeat as ramps: x = 40 gives 280,
            // stored as 24.
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 3);
            // Cuts transparent 4 x 4 blocks along diagonals: x and y from 0 to 3 sum to 0 and are
            // clear, while x = 4, y = 0 gives 1 and is opaque.
            p[3] = ((x / 4 + y / 4) % 7 == 0) ? 0 : 255;
        }
    return Texture::fromPixels(std::move(px), size, size);
}

// The first call builds everything, starting with the context. A failure there aborts the program,
// as no benchmark state is at hand to report it to.
Scene& scene() {
    static Scene s = [] {
        Scene sc;
        sc.gl = platform::backends::headless::EglContext::create(kScreenW, kScreenH);
        if (!sc.gl) std::abort();
        sc.renderer = std::make_unique<Renderer>();
        sc.stage = Stage::create(1500, 844);
        // 1280 / 1500 and 720 / 844 are both about 0.853, so the stage fills the screen with
        // almost no distortion.
        sc.stage->setViewport({0, 0, kScreenW, kScreenH});
        sc.atlas = std::make_shared<TextureAtlas>(makeAtlasTexture());
        sc.atlas->addRegion("background", {0, 512, 512, 288});
        // Sixteen to a row, four rows: sprite 17 sits at (32, 32). They end at y = 128, where the
        // labels begin.
        for (int i = 0; i < 64; ++i)
            sc.atlas->addRegion("sprite" + std::to_string(i), {(i % 16) * 32.0, (i / 16) * 32.0, 32, 32});
        // The last label ends at y = 128 + 30 * 12 = 488, above the background region at 512.
        for (int i = 0; i < 30; ++i)
            sc.atlas->addRegion("label" + std::to_string(i), {0, 128 + i * 12.0, 160, 12});
        sc.atlas->addRegion("panel", {512, 0, 96, 96});

        // Meshes are recorded in the order they are drawn. direct() joins them in that order,
        // which blending depends on.
        auto add = [&](const std::shared_ptr<Mesh>& m, DisplayObjectContainer& parent) {
            parent.addChild(m);
            sc.meshes.push_back(m);
        };
        auto bg = Image::create(sc.atlas->getTexture("background"));
        bg->setWidth(1500);
        bg->setHeight(844);
        add(bg, *sc.stage);

        // The fixed seed gives every run of one build the same layout. The distributions, and the
        // order in which the two arguments of setPosition are evaluated, are up to the
        // implementation, so another toolchain may place the images differently.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> ux(0, 1460), uy(0, 800), unit(0, 1);
        auto layer = sc.stage->addChild(Sprite::create());
        for (int i = 0; i < 400; ++i) {
            auto img = Image::create(sc.atlas->getTexture("sprite" + std::to_string(i % 64)));
            img->setPosition(ux(rng), uy(rng));
            // This line and the next draw a random number only when their condition holds, so
            // changing either condition also moves all later images.
            if (i % 3 == 0) img->setRotation(unit(rng) * 6.28);
            if (i % 5 == 0) img->setScale(0.5 + unit(rng));
            if (i % 7 == 0) img->setAlpha(0.6);
            add(img, *layer);
        }
        // Panels start at x = 100, 440, 780 and 1120; the last ends at 1420, inside the stage. The
        // 48 x 48 centre leaves borders of 24 in the 96 x 96 region.
        for (int p = 0; p < 4; ++p) {
            auto panel = Scale9Image::create(sc.atlas->getTexture("panel"), {24, 24, 48, 48});
            panel->setSize(300, 200);
            panel->setPosition(100 + p * 340, 560);
            add(panel, *sc.stage);
        }
        for (int i = 0; i < 30; ++i) {
            auto label = Image::create(sc.atlas->getTexture("label" + std::to_string(i)));
            label->setPosition(20 + (i % 6) * 240, 20 + (i / 6) * 40);
            add(label, *sc.stage);
        }
        auto glowing = Image::create(sc.atlas->getTexture("sprite3"));
        glowing->setPosition(700, 400);
        glowing->setScale(3);
        // direct() copies this object's mesh but not its filter, so the glow's cost falls on the
        // display list's side alone.
        glowing->setFilter(std::make_shared<GlowFilter>(0xFFCC00, 10, 5, 0.8));
        add(glowing, *sc.stage);
        return sc;
    }();
    return s;
}

// -- the same triangles, by hand ----------------------------------------------------------------

struct DirectVertex {
    // The layout is fixed by the attribute pointers in BM_DirectGL: position at byte 0, texture
    // coordinates at 8, colour at 16, 20 bytes in all.
    float x, y, u, v;
    std::uint8_t r, g, b, a;
};

// The vertices and indices stay in memory after set-up because each timed frame uploads them
// again.
struct Direct {
    GLuint program = 0, vbo = 0, ibo = 0, texture = 0;
    std::vector<DirectVertex> vertices;
    std::vector<std::uint16_t> indices;
};

GLuint compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

// Calls scene() first, so the context exists before the GL calls below. Its work is done on the
// first call, outside the timed loop.
Direct& direct() {
    static Direct d = [] {
        Scene& sc = scene();
        Direct out;
        // Maps screen pixels to clip space with y flipped: (0, 0) goes to (-1, 1), (640, 360) to
        // the centre and (1280, 720) to (1, -1).
        const char* vs =
            "attribute vec2 p; attribute vec2 t; attribute vec4 c; varying vec2 vt; varying vec4 vc;"
            "void main(){ gl_Position = vec4(p.x / 640.0 - 1.0, 1.0 - p.y / 360.0, 0.0, 1.0); vt = t; vc = "
            "c; }";
        const char* fs = "precision mediump float; uniform sampler2D s; varying vec2 vt; varying vec4 vc;"
                         "void main(){ gl_FragColor = texture2D(s, vt) * vc; }";
        out.program = glCreateProgram();
        glAttachShader(out.program, compile(GL_VERTEX_SHADER, vs));
        glAttachShader(out.program, compile(GL_FRAGMENT_SHADER, fs));
        // Attribute locations take effect at linking, so they are bound before it; the draw code
        // relies on 0, 1 and 2.
        glBindAttribLocation(out.program, 0, "p");
        glBindAttribLocation(out.program, 1, "t");
        glBindAttribLocation(out.program, 2, "c");
        glLinkProgram(out.program);

        // Upload the atlas pixels ourselves.
        const ConcreteTexture* root = sc.atlas->texture()->root();
        glGenTextures(1, &out.texture);
        glBindTexture(GL_TEXTURE_2D, out.texture);
        // The default minifying filter needs mipmaps. None are uploaded, so without this the
        // texture would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, root->pixelWidth(), root->pixelHeight(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, root->pixels().data());

        // Every mesh's vertices in screen pixels, computed once.
        const Matrix toScreen = sc.stage->stageToNativeMatrix();
        for (const auto& mesh : sc.meshes) {
            // Mesh coordinates go to the stage first, through all parents, and then to screen
            // pixels.
            const Matrix m = mesh->getTransformationMatrix(sc.stage.get()).then(toScreen);
            const auto& uvt = mesh->texture()->uvTransform();
            // Indices are 16 bits wide, so the whole scene must stay within 65,536 vertices. With
            // a base of 8, a mesh's indices 0, 1, 2 become 8, 9, 10.
            const auto base = static_cast<std::uint16_t>(out.vertices.size());
            double alpha = 1;
            // Opacity multiplies down the tree, so every ancestor's alpha is folded into the
            // vertex colour.
            for (const DisplayObject* o = mesh.get(); o; o = o->parent())
                alpha *= o->alpha();
            // Adding 0.5 rounds to nearest: an alpha of 0.6 gives 153 even if the product comes
            // out a hair below it.
            const auto a8 = static_cast<std::uint8_t>(alpha * 255 + 0.5);
            for (const auto& v : mesh->vertices()) {
                const Point p = m.transform({v.x, v.y});
                // Texture coordinates are moved from the mesh's region to the whole atlas. Alpha
                // fills all four channels because the blend function used expects premultiplied
                // colour.
                out.vertices.push_back({static_cast<float>(p.x), static_cast<float>(p.y),
                                        v.u * uvt.scaleU + uvt.offsetU, v.v * uvt.scaleV + uvt.offsetV, a8,
                                        a8, a8, a8});
            }
            for (auto i : mesh->indices())
                out.indices.push_back(static_cast<std::uint16_t>(base + i));
        }
        glGenBuffers(1, &out.vbo);
        glGenBuffers(1, &out.ibo);
        return out;
    }();
    return d;
}

void BM_DisplayList(benchmark::State& state) {
    Scene& sc = scene();
    sc.gl->bindFramebuffer();
    for (auto _ : state) {
        sc.renderer->renderFrame(*sc.stage, nullptr, kScreenW, kScreenH);
        // Waits until drawing is complete; otherwise the time could cover little more than issuing
        // the commands.
        glFinish();
    }
    state.counters["draws"] = sc.renderer->lastFrameStats().drawCalls;
    state.counters["vertices"] = sc.renderer->lastFrameStats().vertices;
}

void BM_DirectGL(benchmark::State& state) {
    Scene& sc = scene();
    Direct& d = direct();
    sc.gl->bindFramebuffer();
    for (auto _ : state) {
        // The renderer uses the same context, so the state this draw needs is set again in each
        // frame instead of being assumed.
        glViewport(0, 0, kScreenW, kScreenH);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(d.program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
        // The upload is part of the timed frame, although the data never changes.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(DirectVertex)),
                     d.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * 2), d.indices.data(),
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // The offsets refer to the buffer bound to GL_ARRAY_BUFFER at the time of the call, so the
        // vertex buffer must be bound by now.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DirectVertex),
                              reinterpret_cast<const void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DirectVertex),
                              reinterpret_cast<const void*>(8));
        // GL_TRUE scales the bytes to 0..1, so 153 reaches the shader as 0.6.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DirectVertex),
                              reinterpret_cast<const void*>(16));
        // One call is enough because all the meshes take their pixels from the one atlas texture.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indices.size()), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    state.counters["draws"] = 1;
    state.counters["vertices"] = static_cast<double>(d.vertices.size());
}

// llvmpipe rasterises on worker threads: measure wall time. Five repetitions, interleaved by
// main (display list, direct, display list, ...), so that load from elsewhere on the machine hits
// both sides alike; the ratio uses the fastest repetition of each.
constexpr int kRepetitions = 5;
// Both function names are repeated as strings in main, for the run pattern and for looking up the
// times, and must match.
BENCHMARK(BM_DisplayList)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_DirectGL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

/// Remembers each benchmark's fastest repetition (seconds a frame), to print the ratio.
class RatioReporter : public qm::bench::FailureCounting<benchmark::ConsoleReporter> {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            // Aggregates such as means are not repetitions, and zero iterations would divide by
            // zero below.
            if (r.run_type != Run::RT_Iteration || r.iterations <= 0) continue;
            const double perFrame = r.real_accumulated_time / static_cast<double>(r.iterations);
            // The key is the bare function name, without suffixes such as the minimum time, so all
            // repetitions meet in one entry. emplace leaves an existing entry alone: 0.0031
            // followed by 0.0029 keeps 0.0029.
            auto [it, fresh] = seconds.emplace(r.run_name.function_name, perFrame);
            if (!fresh) it->second = std::min(it->second, perFrame);
        }
        // The base class prints the runs and records failures; without this call exitStatus would
        // find none.
        FailureCounting::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    RatioReporter reporter;
    qm::bench::runInterleaved({"BM_DisplayList", "BM_DirectGL"}, kRepetitions, reporter);
    const auto dl = reporter.seconds.find("BM_DisplayList");
    const auto gl = reporter.seconds.find("BM_DirectGL");
    // The ratio is printed only when both sides have a time. A value above 1 means the display
    // list is slower: 3 ms against 2 ms gives 1.500.
    if (dl != reporter.seconds.end() && gl != reporter.seconds.end() && gl->second > 0)
        std::printf("display list / direct = %.3f (%.3f ms vs %.3f ms a frame)\n", dl->second / gl->second,
                    dl->second * 1e3, gl->second * 1e3);
    benchmark::Shutdown();
    return qm::bench::exitStatus(reporter);
}
