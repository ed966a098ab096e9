#include "dump.h"

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "balls/ball.h"
#include "balls/pixies.h"
#include "balls/spring.h"
#include "core/game_state.h"
#include "playfield/tile.h"

namespace {

// Every scalar field of the game record, in declaration order.
template <class V>
void visitScalars(V&& v) {
    // Writer and Checker accept int and float; a double or long long field would be ambiguous
    // between the two and fail to compile.
    GameState& g = game;
    v("start_level", g.start_level);
    v("level", g.level);
    v("energy_rate", g.energy_rate);
    v("ball_speed", g.ball_speed);
    v("lifes", g.lifes);
    v("next_life_score", g.next_life_score);
    v("score", g.score);
    v("paddle_x", g.paddle_x);
    v("paddle_y", g.paddle_y);
    v("paddle_prev_x", g.paddle_prev_x);
    v("paddle_prev_y", g.paddle_prev_y);
    v("paddle_scale", g.paddle_scale);
    v("paddle_size_timer", g.paddle_size_timer);
    v("paddle_light_frame", g.paddle_light_frame);
    v("paddle_glow", g.paddle_glow);
    v("magnet", g.magnet);
    v("brake", g.brake);
    v("gravity", g.gravity);
    v("gravity_target", g.gravity_target);
    v("rope_len", g.rope_len);
    v("left_rope_charge", g.left_rope_charge);
    v("right_rope_charge", g.right_rope_charge);
    v("left_rope_drag", g.left_rope_drag);
    v("right_rope_drag", g.right_rope_drag);
    v("active_balls", g.active_balls);
    v("field_top", g.field_top);
    v("field_speed", g.field_speed);
    v("field_exiting", g.field_exiting);
    v("opening_left", g.opening_left);
    v("opening_right", g.opening_right);
    v("opening_grow", g.opening_grow);
    v("back_scroll", g.back_scroll);
    v("back_scroll_prev", g.back_scroll_prev);
    v("ticks", g.ticks);
    v("raytrace", g.raytrace);
}

template <class V>
void visitTile(Tile& t, V&& v) {
    v("x", t.x);
    v("y", t.y);
    v("tx", t.tx);
    v("ty", t.ty);
    v("tsize", t.tsize);
    v("anim", t.anim);
    v("alp", t.alp);
    v("typ", t.typ);
    v("state", t.state);
    v("rot", t.rot);
    v("size", t.size);
    v("blink_off", t.blink_off);
    v("tmpx", t.tmpx);
    v("tmpy", t.tmpy);
    v("pay", t.pay);
    v("special", t.special);
    v("discharge", t.discharge);
}

template <class V>
void visitBall(Ball& b, V&& v) {
    v("x", b.x);
    v("y", b.y);
    v("size", b.size);
    v("ox", b.ox);
    v("oy", b.oy);
    v("dx", b.dx);
    v("dy", b.dy);
    v("newspd", b.newspd);
    v("rot", b.rot);
    v("ballspeed", b.ballspeed);
    v("block", b.block);
    v("collide", b.collide);
    v("r", b.r);
    v("g", b.g);
    v("b", b.b);
    v("visual", b.visual);
}

// Anchor and child are written separately, as list indices.
template <class V>
void visitSpring(spring& s, V&& v) {
    v("x", s.x);
    v("y", s.y);
    v("dx", s.dx);
    v("dy", s.dy);
    v("length", s.length);
    v("typ", s.typ);
    v("r", s.r);
    v("g", s.g);
    v("b", s.b);
}

// Used by checkState alone, as dumpState writes just the number of particles.
template <class V>
void visitPixie(pixies& p, V&& v) {
    v("x", p.x);
    v("y", p.y);
    v("alp", p.alp);
    v("scl", p.scl);
    v("rot", p.rot);
    v("dx", p.dx);
    v("dy", p.dy);
    v("dalp", p.dalp);
    v("dscl", p.dscl);
    v("drot", p.drot);
}

// JSON has no literal for nan or infinity, so these become quoted strings. Nine significant digits
// are enough to read any float back exactly.
void putFloat(std::string& out, float f) {
    if (std::isnan(f)) {
        out += "\"nan\"";
    } else if (std::isinf(f)) {
        out += f > 0 ? "\"inf\"" : "\"-inf\"";
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", double(f));
        out += buf;
    }
}

// Appends "name":value pairs separated by commas.
struct Writer {
    std::string& out;
    // False makes the first key start with a comma, for an object that already has a member, as in
    // traceLine.
    bool first = true;
    void key(const char* name) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += name;
        out += "\":";
    }
    void operator()(const char* name, int v) {
        key(name);
        out += std::to_string(v);
    }
    void operator()(const char* name, float v) {
        key(name);
        putFloat(out, v);
    }
};

// Starts with a comma, so the enclosing object must already hold a member.
template <class T, class F>
void writeList(std::string& out, const char* name, List<T>& list, F&& fields) {
    out += ",\n\"";
    out += name;
    out += "\":[";
    bool first = true;
    list.Each([&](T* rec) {
        out += first ? "\n{" : ",\n{";
        first = false;
        // One Writer serves the whole record and is passed by reference, so its comma state
        // carries over from visitSpring to the anchor and child keys.
        Writer w{out};
        fields(*rec, w);
        out += '}';
    });
    out += "]";
}

// Finds the first non-finite float, naming it.
struct Checker {
    std::string prefix;
    // Checkers are copied freely, so the result sits behind a pointer they share. An empty string
    // means no failure yet, and the first one recorded is kept.
    std::string* failure;
    void operator()(const char*, int) {}
    void operator()(const char* name, float v) {
        if (!failure->empty() || std::isfinite(v)) return;
        *failure = prefix + name + " is " + (std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf"));
    }
};

// Far beyond anything the fourteen levels and the ball effects produce, but
// small enough to catch a list that grows every frame.
constexpr std::size_t kMaxTiles = 2000;
constexpr std::size_t kMaxBalls = 1000;
constexpr std::size_t kMaxParticles = 20;  // one spark per frame, each lives 20 updates

}  // namespace

std::string dumpState(long long exit_requests) {
    std::string out = "{";
    bool first = true;
    visitScalars([&](const char* name, auto v) {
        out += first ? "\n" : ",\n";
        first = false;
        // A fresh Writer adds no comma of its own; the separator above puts each scalar on its own
        // line.
        Writer{out}(name, v);
    });
    out += ",\n\"back_map\":[";
    for (size_t row = 0; row < game.back_map.size(); ++row) {
        out += row ? ",[" : "[";
        for (size_t col = 0; col < game.back_map[row].size(); ++col) {
            if (col) out += ',';
            out += std::to_string(game.back_map[row][col]);
        }
        out += ']';
    }
    out += ']';
    writeList(out, "tiles", game.tiles, [](Tile& t, Writer& w) { visitTile(t, w); });
    writeList(out, "balls", game.balls, [](Ball& b, Writer& w) { visitBall(b, w); });

    // Springs point at each other, and addresses differ between runs, so links are written as
    // positions in the list. The map is filled first because a spring may refer to a later one. It
    // is only looked up, never walked, so its order cannot reach the output.
    std::unordered_map<const spring*, int> index;
    int n = 0;
    game.springs.Each([&](spring* s) { index[s] = n++; });
    auto ref = [&](std::string& o, const spring* s) {
        auto it = s ? index.find(s) : index.end();
        // A null link and a link to a spring outside the list both come out as null.
        o += it == index.end() ? std::string("null") : std::to_string(it->second);
    };
    writeList(out, "springs", game.springs, [&](spring& s, Writer& w) {
        visitSpring(s, w);
        w.key("anchor");
        ref(w.out, s.anchor);
        w.key("child");
        ref(w.out, s.child);
    });
    out += ",\n\"particles\":" + std::to_string(game.particles.Count());
    out += ",\n\"exit_requests\":" + std::to_string(exit_requests);
    out += "\n}\n";
    return out;
}

// The result is one complete object ending in a newline, such as {"frame":12,"start_level":1,...},
// so lines can be appended to a log and read one by one.
std::string traceLine(long long frame) {
    std::string out = "{\"frame\":" + std::to_string(frame);
    Writer w{out, false};
    visitScalars(w);
    out += "}\n";
    return out;
}

std::string checkState() {
    std::string failure;
    visitScalars(Checker{"", &failure});
    auto checkList = [&](auto& list, const char* name, std::size_t bound, auto visit) {
        if (!failure.empty()) return;
        if (list.Count() > bound) {
            failure = std::string(name) + " holds " + std::to_string(list.Count()) +
                      " records, more than " + std::to_string(bound);
            return;
        }
        int i = 0;
        list.Each([&](auto* rec) {
            if (failure.empty())
                visit(*rec, Checker{std::string(name) + "[" + std::to_string(i) + "].", &failure});
            ++i;
        });
    };
    checkList(game.tiles, "tiles", kMaxTiles, [](Tile& t, Checker c) { visitTile(t, c); });
    checkList(game.balls, "balls", kMaxBalls, [](Ball& b, Checker c) { visitBall(b, c); });
    // The two ropes never change length during a game.
    std::size_t rope_nodes = 2 * std::size_t(game.rope_len + 2);
    checkList(game.springs, "springs", rope_nodes, [](spring& s, Checker c) { visitSpring(s, c); });
    checkList(game.particles, "particles", kMaxParticles,
              [](pixies& p, Checker c) { visitPixie(p, c); });
    if (failure.empty() && game.active_balls != int(game.balls.Count()))
        failure = "active_balls is " + std::to_string(game.active_balls) + " but balls holds " +
                  std::to_string(game.balls.Count());
    return failure;
}

// Memory of this process held in RAM, or 0 when it cannot be read. The second number in statm
// counts pages: 2500 pages of 4096 bytes give 2500 * 4 = 10000 KiB.
long long residentKiB() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long size = 0, resident = 0;
    int got = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    if (got != 2) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
