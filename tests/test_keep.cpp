// The keepsakes: the best-score table, the settings, and how their files
// survive bad input, kills half-way through a write and a second game.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "keep/atomic_file.h"
#include "keep/guarded_read.h"
#include "keep/paths.h"
#include "keep/score_table.h"
#include "keep/settings.h"
#include "keep/stores.h"
#include "keep/warn.h"
#include "shell/setting_rows.h"

namespace {

using keep::ScoreEntry;
using keep::ScoreTable;

// A fresh folder, removed with everything in it at the end.
struct TempFolder {
    std::string path;
    TempFolder() {
        char tmpl[] = "/tmp/kelvorin-keep-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array
        // and not a literal.
        path = mkdtemp(tmpl);
    }
    // A removal that fails is only printed and does not fail the test.
    ~TempFolder() {
        if (std::system(("rm -rf '" + path + "'").c_str()) != 0) std::perror(path.c_str());
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// A file that cannot be opened reads as an empty string. Binary mode keeps the bytes as they are,
// which the byte-for-byte checks need.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
        if (e->d_name[0] != '.' || std::string(e->d_name).find(".tmp-") != std::string::npos)
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
    if (d) closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// rfind from position 0 is a prefix test: it matches "scores.toml.bad-" plus any ending, but not
// "scores.toml" itself.
std::vector<std::string> badCopies(const std::string& folder, const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& n : namesIn(folder))
        if (n.rfind(name + ".bad-", 0) == 0) out.push_back(n);
    return out;
}

ScoreEntry entry(long long score, int level, const char* date, const char* id = "") {
    return ScoreEntry{score, level, date, id};
}

std::vector<long long> scoresOf(const std::vector<ScoreEntry>& row) {
    std::vector<long long> out;
    for (const ScoreEntry& e : row) out.push_back(e.score);
    return out;
}

// Warnings are reset before each test so that counts of stderr lines start fresh. The write hook
// is cleared afterwards, so it cannot outlast a test that ends early.
class Keepsakes : public ::testing::Test {
protected:
    void SetUp() override { keep::ResetWarnings(); }
    void TearDown() override { keep::SetWriteStepHook(nullptr); }
};

// Ranking

using KeepsakeRanking = Keepsakes;

// Insert returns the place counted from 1, or 0 when the entry is not kept. For an entry already
// in the table it returns the place that entry holds.
TEST_F(KeepsakeRanking, PlacesByScoreWithTheOlderOfATieAheadAndKeepsTen) {
    ScoreTable t;
    EXPECT_EQ(t.Insert(0, entry(500, 3, "2026-01-01T10:00:00Z", "a")), 1);
    EXPECT_EQ(t.Insert(0, entry(900, 5, "2026-01-02T10:00:00Z", "b")), 1);  // new best
    EXPECT_EQ(t.Insert(0, entry(700, 4, "2026-01-03T10:00:00Z", "c")), 2);
    // A tie goes below the older equal score, whatever its level.
    EXPECT_EQ(t.Insert(0, entry(700, 9, "2026-01-04T10:00:00Z", "d")), 3);
    // An older date read from another game's file goes above a newer tie.
    EXPECT_EQ(t.Insert(0, entry(700, 1, "2025-12-31T10:00:00Z", "e")), 2);
    // The same entry again (a re-read file) is not doubled.
    EXPECT_EQ(t.Insert(0, entry(700, 4, "2026-01-03T10:00:00Z", "c")), 3);
    EXPECT_EQ(scoresOf(t.rows[0]), (std::vector<long long>{900, 700, 700, 700, 500}));
    EXPECT_EQ(t.rows[0][1].id, "e");
    EXPECT_EQ(t.rows[0][2].id, "c");
    EXPECT_EQ(t.rows[0][3].id, "d");
    // Other difficulties are untouched.
    for (int d = 1; d < keep::kDifficulties; ++d) EXPECT_TRUE(t.rows[d].empty());

    // Scores 600 to 604 fill the row to exactly ten, between the three 700s and the 500. The 500
    // is now last, so 400 fails to get in and 550 pushes it out.
    for (int i = 0; i < 5; ++i) t.Insert(0, entry(600 + i, 2, "2026-02-01T00:00:00Z"));
    ASSERT_EQ(t.rows[0].size(), 10u);
    // Below all ten: not kept. A zero on a full table neither.
    EXPECT_EQ(t.Insert(0, entry(400, 2, "2026-03-01T00:00:00Z")), 0);
    EXPECT_EQ(t.Insert(0, entry(0, 1, "2026-03-01T00:00:00Z")), 0);
    // Above the last: placed, and the old tenth falls out.
    EXPECT_EQ(t.Insert(0, entry(550, 2, "2026-03-01T00:00:00Z")), 10);
    EXPECT_EQ(t.rows[0].size(), 10u);
    EXPECT_EQ(t.rows[0].back().score, 550);
    EXPECT_EQ(t.Insert(5, entry(1, 1, "2026-03-01T00:00:00Z")), 0);  // no such difficulty
}

TEST_F(KeepsakeRanking, MergeKeepsEveryEntryOfBothOnceAndTheTenBest) {
    ScoreTable a, b;
    // Two games that ended alike in the same second differ by their id.
    a.Insert(1, entry(300, 2, "2026-05-05T12:00:00Z", "x1"));
    b.Insert(1, entry(300, 2, "2026-05-05T12:00:00Z", "x2"));
    const ScoreEntry shared = entry(800, 6, "2026-05-01T12:00:00Z", "s");
    a.Insert(1, shared);
    b.Insert(1, shared);
    for (int i = 0; i < 6; ++i) a.Insert(4, entry(100 * i + 1, 1, "2026-05-02T00:00:00Z"));
    for (int i = 0; i < 6; ++i) b.Insert(4, entry(100 * i + 2, 1, "2026-05-02T00:00:00Z"));
    b.Insert(2, entry(50, 10, "2026-05-03T00:00:00Z"));

    ScoreTable ab = a, ba = b;
    ab.Merge(b);
    ba.Merge(a);
    for (const ScoreTable* m : {&ab, &ba}) {
        EXPECT_EQ(scoresOf(m->rows[1]), (std::vector<long long>{800, 300, 300}));
        EXPECT_EQ(scoresOf(m->rows[4]),
                  (std::vector<long long>{502, 501, 402, 401, 302, 301, 202, 201, 102, 101}));
        EXPECT_EQ(m->rows[2].size(), 1u);
    }
    // Either way round, the same table.
    for (int d = 0; d < keep::kDifficulties; ++d) EXPECT_EQ(ab.rows[d], ba.rows[d]);
}

TEST_F(KeepsakeRanking, FileRoundTripsAndReadsAsPlainToml) {
    ScoreTable t;
    t.Insert(0, entry(123456, 7, "2026-12-14T19:40:05Z", "0a1b2c3d"));
    t.Insert(2, entry(99, 10, "2026-12-14T19:41:00Z", "ff"));
    const std::string text = keep::FormatScores(t);
    // Readable: the difficulty's own section and plain fields.
    EXPECT_NE(text.find("[[quab_mode]]"), std::string::npos) << text;
    EXPECT_NE(text.find("score = 123456"), std::string::npos) << text;
    EXPECT_NE(text.find("date = 2026-12-14T19:40:05Z"), std::string::npos) << text;
    ScoreTable back;
    std::string problem;
    ASSERT_TRUE(keep::ParseScores(text, back, problem)) << problem;
    for (int d = 0; d < keep::kDifficulties; ++d) EXPECT_EQ(back.rows[d], t.rows[d]);

    const std::string json = keep::ScoresJson(t);
    EXPECT_EQ(json.rfind("{\"Easy\":[{\"place\":1,\"score\":123456,\"level\":7,", 0), 0u) << json;
    EXPECT_NE(json.find("\"quab mode\":[{\"place\":1,\"score\":99,\"level\":10"),
              std::string::npos);
    EXPECT_NE(keep::ScoresText(t).find("1.       123456  level  7  2026-12-14 19:40"),
              std::string::npos)
        << keep::ScoresText(t);
}

// Bad files

const char* const kGoodScores =
    "version = 1\n"
    "[[hard]]\nscore = 4000\nlevel = 3\ndate = 2026-01-01T00:00:00Z\nid = \"good\"\n";

struct BadScoreCase {
    const char* name;
    std::string text;     // written as scores.toml unless make says otherwise
    int make;             // 0 file, 1 symlink to a file elsewhere, 2 a folder
    std::size_t trusted;  // entries still believed
    const char* says;     // part of the stderr line
};

// A key of n names, "a.a.a...".
std::string deepKey(int n) {
    std::string key = "a";
    for (int i = 1; i < n; ++i) key += ".a";
    return key;
}

std::vector<BadScoreCase> badScoreCases() {
    const std::string good = kGoodScores;
    const std::string big = good + "# " + std::string(keep::kMostFileBytes, 'x') + "\n";
    return {
        // Each of these ran the TOML library out of stack.
        {"header nested 40000 deep", good + "[" + deepKey(40000) + "]\n", 0, 0,
         "keys nested more than 32 deep"},
        {"dotted key nested 40000 deep", good + deepKey(40000) + " = 1\n", 0, 0,
         "keys nested more than 32 deep"},
        {"dotted key under a deep header",
         good + "[" + deepKey(20) + "]\n" + deepKey(20) + " = 1\n", 0, 0,
         "keys nested more than 32 deep"},
        {"long line", good + "x = \"" + std::string(5000, 'y') + "\"\n", 0, 0,
         "longer than 4096 bytes"},
        {"long key", good + std::string(300, 'k') + " = 1\n", 0, 0, "a key longer than 256 bytes"},
        {"corrupt", "version = 1\n[[hard]\nscore == 3\n", 0, 0, "not readable TOML"},
        {"truncated", good.substr(0, good.size() - 6), 0, 0, "not readable TOML"},
        {"binary", std::string("\0\xff\xfe garbage", 12), 0, 0, "not readable TOML"},
        {"oversized", big, 0, 0, "larger than 1 MB"},
        {"score is text",
         good + "[[easy]]\nscore = \"lots\"\nlevel = 2\ndate = 2026-01-01T00:00:00Z\n", 0, 1,
         "whole-number score"},
        {"difficulty is not a list", "medium = 5\n" + good, 0, 1, "must be a list"},
        {"negative score", good + "[[easy]]\nscore = -5\nlevel = 2\ndate = 2026-01-01T00:00:00Z\n",
         0, 1, "score -5 is out of range"},
        {"level 0", good + "[[easy]]\nscore = 5\nlevel = 0\ndate = 2026-01-01T00:00:00Z\n", 0, 1,
         "level 0 is not 1 to 14"},
        {"level 15", good + "[[easy]]\nscore = 5\nlevel = 15\ndate = 2026-01-01T00:00:00Z\n", 0, 1,
         "level 15 is not 1 to 14"},
        {"unknown difficulty",
         good + "[[nightmare]]\nscore = 5\nlevel = 2\ndate = 2026-01-01T00:00:00Z\n", 0, 1,
         "unknown difficulty 'nightmare'"},
        {"local date", good + "[[easy]]\nscore = 5\nlevel = 2\ndate = 2026-01-01T00:00:00\n", 0, 1,
         "UTC"},
        {"odd id",
         good + "[[easy]]\nscore = 5\nlevel = 2\ndate = 2026-01-01T00:00:00Z\nid = \"\\\"}\"\n", 0,
         1, "an id must be"},
        {"version 0", "version = 0\n", 0, 0, "version must be 1"},
        {"symlink elsewhere", good, 1, 0, "symbolic link"},
        {"a folder", "", 2, 0, "not a regular file"},
    };
}

TEST_F(Keepsakes, EveryBadScoreFileIsSaidInOneLineKeptAsideAndPlayGoesOn) {
    for (const BadScoreCase& c : badScoreCases()) {
        SCOPED_TRACE(c.name);
        TempFolder dir, elsewhere;
        const std::string path = dir / "scores.toml";
        switch (c.make) {
        case 0:
            writeAll(path, c.text);
            break;
        case 1:
            writeAll(elsewhere / "real.toml", c.text);
            ASSERT_EQ(symlink((elsewhere / "real.toml").c_str(), path.c_str()), 0);
            break;
        case 2:
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
            break;
        }
        keep::ResetWarnings();
        keep::ScoreStore store(dir.path);
        testing::internal::CaptureStderr();
        store.Load();
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path + ": "), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // Kept aside byte for byte (a link as the link), and said where.
        const std::vector<std::string> aside = badCopies(dir.path, "scores.toml");
        ASSERT_EQ(aside.size(), 1u) << err;
        EXPECT_NE(err.find("kept as " + aside[0]), std::string::npos) << err;
        if (c.make == 0) EXPECT_EQ(readAll(dir / aside[0]), c.text);
        if (c.make == 1) {
            struct stat st;
            ASSERT_EQ(lstat((dir / aside[0]).c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            EXPECT_EQ(readAll(elsewhere / "real.toml"), c.text);  // the target untouched
        }
        std::size_t kept = 0;
        for (const auto& row : store.table().rows) kept += row.size();
        EXPECT_EQ(kept, c.trusted);

        // Play goes on: the next game over writes a good file with what was trusted.
        testing::internal::CaptureStderr();
        EXPECT_EQ(store.Record(0, entry(10, 1, "2026-06-01T00:00:00Z", "next")), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ScoreTable back;
        std::string problem;
        ASSERT_TRUE(keep::ParseScores(readAll(path), back, problem)) << problem;
        EXPECT_EQ(back.rows[0].size(), 1u);
        EXPECT_EQ(back.rows[3].size(), c.trusted);
        EXPECT_EQ(badCopies(dir.path, "scores.toml").size(), 1u);
    }
}

TEST_F(Keepsakes, ABadFileSeenTwiceInOneSecondKeepsBothCopies) {
    TempFolder dir;
    const std::string path = dir / "scores.toml";
    for (const char* text : {"first = [", "second = ["}) {
        writeAll(path, text);
        keep::ScoreStore store(dir.path);
        testing::internal::CaptureStderr();
        store.Load();
        // The text is thrown away, but the capture has to be ended before the next round may start
        // another.
        testing::internal::GetCapturedStderr();
    }
    const std::vector<std::string> aside = badCopies(dir.path, "scores.toml");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> texts = {readAll(dir / aside[0]), readAll(dir / aside[1])};
    // Which copy gets which name is left open, so the contents are sorted before they are
    // compared.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"first = [", "second = ["}));
}

TEST_F(Keepsakes, OnlyTheNewestAsideCopiesAreKept) {
    TempFolder dir;
    const std::string path = dir / "scores.toml";
    for (int i = 0; i < 6; ++i) {
        writeAll(path, "bad = [" + std::to_string(i));
        keep::ScoreStore store(dir.path);
        testing::internal::CaptureStderr();
        store.Load();
        testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> texts;
    for (const std::string& n : badCopies(dir.path, "scores.toml"))
        texts.push_back(readAll(dir / n));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"bad = [3", "bad = [4", "bad = [5"}));
}

// Files that are not bad but must not be written over: one that cannot be
// read, and one a newer game wrote. They stay byte for byte, are said once,
// and no game over of this run claims a place.
TEST_F(Keepsakes, AFileThatCannotBeReadOrIsNewerIsLeftAndNothingIsSaved) {
    const std::string newer =
        "version = 2\n"
        "[[hard]]\nscore = 4000\nlevel = 3\ndate = 2026-01-01T00:00:00Z\nid = \"a\"\nghost = true\n"
        "[[hard]]\nscore = \"many\"\nlevel = 3\ndate = 2026-01-01T00:00:00Z\n"
        "[[nightmare]]\nscore = 5\nlevel = 2\ndate = 2026-01-01T00:00:00Z\n";
    const struct {
        const char* name;
        std::string text;
        bool unreadable;
        std::size_t shown;
        const char* says;
    } cases[] = {
        {"no read permission", kGoodScores, true, 0, "cannot be read: Permission denied"},
        {"newer version", newer, false, 1, "written by a newer Kelvorin (file version 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unreadable && geteuid() == 0) {
            std::printf(
                "[ SKIPPED  ] %s: root reads every file (keep_sim.sh fails a read instead)\n",
                c.name);
            continue;
        }
        TempFolder dir;
        const std::string path = dir / "scores.toml";
        writeAll(path, c.text);
        if (c.unreadable) chmod(path.c_str(), 0);
        keep::ResetWarnings();
        keep::ScoreStore store(dir.path);
        testing::internal::CaptureStderr();
        store.Load();
        EXPECT_EQ(store.Record(3, entry(9000, 2, "2026-06-01T00:00:00Z", "new")), keep::kNotKept);
        EXPECT_EQ(store.Record(3, entry(9500, 2, "2026-06-01T00:00:01Z", "new2")), keep::kNotKept);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path + ": " + c.says), std::string::npos) << err;
        EXPECT_NE(err.find("no score is saved this run"), std::string::npos) << err;
        EXPECT_EQ(store.table().rows[3].size(), c.shown);
        chmod(path.c_str(), 0600);
        EXPECT_EQ(readAll(path), c.text);
        EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"scores.toml"});
    }
}

TEST_F(Keepsakes, KeysANewerGameAddedToAnEntryAreWrittenBack) {
    TempFolder dir;
    const std::string path = dir / "scores.toml";
    writeAll(path, std::string(kGoodScores) + "colour = \"gold\"\nreplay.frames = 1200\n");
    keep::ScoreStore store(dir.path);
    store.Load();
    EXPECT_EQ(store.Record(3, entry(5000, 2, "2026-06-01T00:00:00Z", "new")), 1);
    ScoreTable back;
    std::string problem;
    ASSERT_TRUE(keep::ParseScores(readAll(path), back, problem)) << problem;
    ASSERT_EQ(back.rows[3].size(), 2u);
    EXPECT_EQ(back.rows[3][1].id, "good");
    const std::string text = readAll(path);
    EXPECT_NE(text.find("colour = 'gold'"), std::string::npos) << text;
    EXPECT_NE(text.find("frames = 1200"), std::string::npos) << text;
    EXPECT_EQ(back.rows[3][0].extra, "");
}

// Another game stopped while holding the lock: nothing waits for ever, no
// score is claimed, and the next game over after it lets go is kept.
TEST_F(Keepsakes, AHeldLockHangsNothingAndClaimsNoPlace) {
    TempFolder dir;
    const std::string path = dir / "scores.toml";
    writeAll(path, kGoodScores);
    const int holder = open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);  // a second open file is a second holder
    keep::ScoreStore store(dir.path);
    testing::internal::CaptureStderr();
    store.Load();
    EXPECT_EQ(store.table().rows[3].size(), 1u);  // a good file is read without the lock
    EXPECT_EQ(store.Record(3, entry(5000, 2, "2026-06-01T00:00:00Z", "a")), keep::kNotKept);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("held by another game"), std::string::npos) << err;
    EXPECT_EQ(readAll(path), kGoodScores);

    // A bad file is not moved aside without the lock.
    writeAll(path, "bad = [");
    keep::ScoreStore second(dir.path);
    testing::internal::CaptureStderr();
    second.Load();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("left for now"), std::string::npos) << err;
    EXPECT_EQ(readAll(path), "bad = [");

    close(holder);
    writeAll(path, kGoodScores);
    EXPECT_EQ(store.Record(3, entry(6000, 2, "2026-06-01T00:00:02Z", "b")), 1);
    ScoreTable back;
    std::string problem;
    ASSERT_TRUE(keep::ParseScores(readAll(path), back, problem)) << problem;
    EXPECT_EQ(scoresOf(back.rows[3]), (std::vector<long long>{6000, 4000}));
}

TEST_F(Keepsakes, ALockFileThatIsAFolderOrALinkIsClearedAway) {
    const struct {
        const char* name;
        int make;  // 0 empty folder, 1 folder with a file in it, 2 link to a file elsewhere, 3
                   // dangling link
    } cases[] = {{"empty folder", 0}, {"folder with a file", 1}, {"link", 2}, {"dangling link", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir, elsewhere;
        const std::string lock = dir / "scores.toml.lock";
        if (c.make <= 1) ASSERT_EQ(mkdir(lock.c_str(), 0700), 0);
        if (c.make == 1) writeAll(lock + "/inside", "x");
        if (c.make == 2) writeAll(elsewhere / "target", "theirs");
        if (c.make >= 2) ASSERT_EQ(symlink((elsewhere / "target").c_str(), lock.c_str()), 0);
        keep::ScoreStore store(dir.path);
        store.Load();
        testing::internal::CaptureStderr();
        EXPECT_EQ(store.Record(0, entry(10, 1, "2026-06-01T00:00:00Z", "a")), 1);
        EXPECT_EQ(store.Record(0, entry(20, 1, "2026-06-01T00:00:01Z", "b")), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        struct stat st;
        ASSERT_EQ(lstat(lock.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        if (c.make == 1) {  // what was in the folder is moved aside, not deleted
            const std::vector<std::string> aside = badCopies(dir.path, "scores.toml.lock");
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(readAll(dir / (aside[0] + "/inside")), "x");
        }
        if (c.make == 2) EXPECT_EQ(readAll(elsewhere / "target"), "theirs");
        if (c.make == 3) EXPECT_NE(access((elsewhere / "target").c_str(), F_OK), 0);
    }
}

// trusted is the complete result of Load: defaults, plus whatever good keys the file held.
struct BadSettingsCase {
    const char* name;
    const char* text;
    keep::Settings trusted;
    const char* says;
};

TEST_F(Keepsakes, SettingsRoundTripAndBadOnesAreKeptAside) {
    // Every row, each away from where a fresh file would leave it.
    keep::Settings all;
    int flag = 0;
    for (const keep::SettingKey& k : settingKeys())
        all.values[k.key] = k.most ? k.most : flag++ % 2;
    keep::Settings back;
    std::string problem;
    ASSERT_TRUE(
        keep::ParseSettings(keep::FormatSettings(all, settingKeys()), settingKeys(), back, problem))
        << problem;
    EXPECT_EQ(back, all);
    ASSERT_TRUE(keep::ParseSettings(keep::FormatSettings(keep::Settings{}, settingKeys()),
                                    settingKeys(), back, problem));
    EXPECT_EQ(back, keep::Settings{});

    keep::Settings muted;
    muted.values["sound"] = 0;
    const BadSettingsCase cases[] = {
        {"not toml", "sound = ", {}, "not readable TOML"},
        {"wrong type", "sound = false\nfullscreen = \"yes\"\n", muted, "fullscreen must be true"},
        {"scale 0", "sound = false\nscale = 0\n", muted,
         "scale must be a whole number from 1 to 8"},
        {"canvas 5", "sound = false\ncanvas_scale = 5\n", muted, "from 1 to 4"},
        {"whole 1", "sound = false\nwhole_scale = 1\n", muted, "whole_scale must be true or false"},
    };
    for (const BadSettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        writeAll(dir / "settings.toml", c.text);
        keep::SettingsStore store(dir.path, settingKeys());
        testing::internal::CaptureStderr();
        EXPECT_EQ(store.Load(), c.trusted);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        const std::vector<std::string> aside = badCopies(dir.path, "settings.toml");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readAll(dir / aside[0]), c.text);
    }
}

TEST_F(Keepsakes, SettingsANewerGameAddedAreWrittenBack) {
    TempFolder dir;
    writeAll(dir / "settings.toml", "sound = false\nvolume = 11\n[theme]\nname = \"dark\"\n");
    keep::SettingsStore store(dir.path, settingKeys());
    testing::internal::CaptureStderr();
    keep::Settings s = store.Load();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s.get("sound"), std::optional<int>(0));
    s.values["fullscreen"] = 1;
    store.Save(s);
    const std::string text = readAll(dir / "settings.toml");
    EXPECT_NE(text.find("volume = 11"), std::string::npos) << text;
    EXPECT_NE(text.find("name = 'dark'"), std::string::npos) << text;
    EXPECT_NE(text.find("fullscreen = true"), std::string::npos) << text;
    EXPECT_TRUE(badCopies(dir.path, "settings.toml").empty());
}

// Atomic writes

keep::WriteStep stop_at;
int stop_after = 0;  // pieces of that step allowed through before the stop
// The hook answers true to go on and false to stop. With stop_after at 2 the chosen step passes
// twice and stops at the third call; with 0 it stops at the first. Once stopped it goes on
// refusing, as the count is then negative.
bool stopAt(keep::WriteStep step) {
    if (step != stop_at) return true;
    return stop_after-- > 0;
}

TEST_F(Keepsakes, AWriteStoppedAtAnyStepLeavesTheOldFileOrTheNewOne) {
    // The two texts differ in length and filler, so a mixed or half-written file equals neither.
    const std::string old_text = "old = 1\n" + std::string(5000, '#') + "\n";
    const std::string new_text = "new = 2\n" + std::string(9000, '%') + "\n";
    setenv("KELVORIN_KEEP_SLOW_WRITE", "1", 1);  // the data goes in pieces
    // Count closes the list of steps, so the loop covers the values from 0 up to the one before
    // it.
    for (int s = 0; s < int(keep::WriteStep::Count); ++s) {
        for (int after : {0, 2}) {
            // Only the data is written in pieces. Another step might not come round a third time,
            // and then the write would succeed and the check for failure below would break.
            if (after > 0 && keep::WriteStep(s) != keep::WriteStep::Write) continue;
            SCOPED_TRACE(testing::Message() << "step " << s << " after " << after);
            TempFolder dir;
            const std::string path = dir / "scores.toml";
            writeAll(path, old_text);
            stop_at = keep::WriteStep(s);
            stop_after = after;
            keep::SetWriteStepHook(stopAt);
            std::string error;
            // False does not mean the old text is still there: a stop after the rename also
            // returns false, with the new file already in place.
            EXPECT_FALSE(keep::WriteAtomic(path, new_text, error));
            keep::SetWriteStepHook(nullptr);
            const std::string now = readAll(path);
            // Up to the rename the old file stands; from then on the new one.
            EXPECT_EQ(now, s <= int(keep::WriteStep::Rename) ? old_text : new_text);
            // What a killed writer leaves is cleared by the next one, under the lock.
            keep::RemoveStaleTemporaries(path);
            // namesIn also lists leftover temporaries, so this exact match proves that they are
            // gone.
            EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"scores.toml"});
            ASSERT_TRUE(keep::WriteAtomic(path, new_text, error)) << error;
            EXPECT_EQ(readAll(path), new_text);
        }
    }
    // The environment belongs to the whole process, so the slow writing would otherwise carry over
    // into later tests.
    unsetenv("KELVORIN_KEEP_SLOW_WRITE");
}

TEST_F(Keepsakes, AFolderThatIsAFileOrAMissingHomeWarnsOnceAndClaimsNoPlace) {
    TempFolder dir;
    writeAll(dir / "kelvorin", "not a folder");
    for (const std::string& folder : {dir / "kelvorin", dir / "kelvorin/deeper", std::string()}) {
        SCOPED_TRACE(folder);
        keep::ResetWarnings();
        keep::ScoreStore store(folder);
        store.Load();
        testing::internal::CaptureStderr();
        EXPECT_EQ(store.Record(1, entry(50, 2, "2026-06-01T00:00:00Z", "a")), keep::kNotKept);
        EXPECT_EQ(store.Record(1, entry(70, 2, "2026-06-01T00:00:01Z", "b")), keep::kNotKept);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("playing on"), std::string::npos) << err;
        EXPECT_TRUE(store.table().rows[1].empty());
    }
    EXPECT_EQ(readAll(dir / "kelvorin"), "not a folder");
}

TEST_F(Keepsakes, AGameThatScoredNothingTakesNoPlace) {
    TempFolder dir;
    keep::ScoreStore store(dir.path);
    EXPECT_EQ(store.Record(0, entry(0, 1, "2026-06-01T00:00:00Z", "zero")), 0);
    EXPECT_TRUE(store.table().empty());
    EXPECT_TRUE(namesIn(dir.path).empty());
}

TEST_F(Keepsakes, TwoStoresOnOneFolderKeepEachOthersScores) {
    TempFolder dir;
    // Not even "deep" exists yet, so the store has to create the parent folders too.
    keep::ScoreStore a(dir / "deep/kelvorin"), b(dir / "deep/kelvorin");
    a.Load();
    b.Load();  // both start before either has written
    EXPECT_EQ(a.Record(3, entry(100, 1, "2026-06-01T00:00:00Z", "a1")), 1);
    EXPECT_EQ(b.Record(3, entry(200, 1, "2026-06-01T00:00:00Z", "b1")), 1);
    // Place 2 shows that a took in the 200 that b had written. From its own table alone, 150 would
    // beat 100 and be first.
    EXPECT_EQ(a.Record(3, entry(150, 1, "2026-06-01T00:00:01Z", "a2")), 2);
    keep::ScoreStore c(dir / "deep/kelvorin");
    c.Load();
    EXPECT_EQ(scoresOf(c.table().rows[3]), (std::vector<long long>{200, 150, 100}));
    // The folders it made are the player's alone.
    struct stat st;
    ASSERT_EQ(stat((dir / "deep/kelvorin").c_str(), &st), 0);
    // The mask drops the file-type bits, so only the permissions are compared.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Keepsakes, FoldersFollowXdgWithTheHomeFallbacks) {
    // A relative or empty XDG value counts as not set and falls back to HOME. In the last row an
    // absolute data path works without a home, while the config folder has nothing to fall back on
    // and comes out empty.
    const struct {
        const char *home, *data, *config;
        std::string want_data, want_config;
    } cases[] = {
        {"/home/p", nullptr, nullptr, "/home/p/.local/share/kelvorin", "/home/p/.config/kelvorin"},
        {"/home/p", "/d", "/c", "/d/kelvorin", "/c/kelvorin"},
        {"/home/p", "relative", "", "/home/p/.local/share/kelvorin", "/home/p/.config/kelvorin"},
        {nullptr, nullptr, nullptr, "", ""},
        {"", "/d", nullptr, "/d/kelvorin", ""},
    };
    const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    std::string saved[3];
    // Remembers whether a variable existed at all, since an empty one and a missing one must be
    // put back differently.
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        // The value is copied because a later setenv may change the memory getenv pointed to.
        if (v) saved[i] = v;
    }
    for (const auto& c : cases) {
        const char* values[] = {c.home, c.data, c.config};
        // setenv needs a real string, so a null in the table stands for removing the variable.
        for (int i = 0; i < 3; ++i) values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        EXPECT_EQ(keep::DataFolder(), c.want_data);
        EXPECT_EQ(keep::ConfigFolder(), c.want_config);
    }
    // The checks above are EXPECTs, which let the test run on, so the player's own environment is
    // restored even when one fails.
    for (int i = 0; i < 3; ++i) had[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);
}

// The fuzzer's corpus, replayed through the loader: nothing it finds may
// crash, and whatever the loader accepts must write back to the same table.
TEST_F(Keepsakes, FuzzCorpusLoadsWithoutHarm) {
    const std::string corpus = std::string(KELVORIN_SOURCE_DIR) + "/tests/fuzz/corpus";
    const std::vector<std::string> files = namesIn(corpus);
    ASSERT_GE(files.size(), 10u);
    int accepted = 0;
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const std::string text = readAll(corpus + "/" + f);
        ScoreTable t, again;
        std::string problem;
        if (keep::ParseScores(text, t, problem)) {
            ++accepted;
            ASSERT_TRUE(keep::ParseScores(keep::FormatScores(t), again, problem)) << problem;
            for (int d = 0; d < keep::kDifficulties; ++d) EXPECT_EQ(again.rows[d], t.rows[d]);
        } else {
            EXPECT_FALSE(problem.empty());
            EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
        }
        keep::Settings s;
        keep::ParseSettings(text, settingKeys(), s, problem);
    }
    EXPECT_GT(accepted, 0);
}

}  // namespace
