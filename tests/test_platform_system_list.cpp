// The list walk rules the game relies on: a record may leave its list
// during its own update, records added during a pass are updated in that
// pass, and removed records stay valid until the outermost walk is over.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/list.h"

namespace {

// Runs List through walks whose callbacks add, remove and clear records, then checks the visit
// order, the survivors and the moment removed records are freed. Each table case gets a new Pass
// with records 1 to 5, and its callback runs inside Each after the id is logged, so a record that
// removes itself still counts as visited. Destroyed records leave their ids in one set shared by
// the whole process, so a test that reads it has to clear it first.
std::set<int>& freedIds() {
    static std::set<int> ids;
    return ids;
}

struct Item : Record {
    explicit Item(int i) : id(i) {}
    // Records the moment of deletion, which during a walk comes later than the call to Remove.
    ~Item() override { freedIds().insert(id); }
    int id;
};

struct Pass {
    List<Item> list;
    std::vector<int> visited;
    // Walks with Each, so a call from a visit callback nests a second walk inside the running one.
    // Gives null when no listed record has the id.
    Item* find(int id) {
        Item* found = nullptr;
        list.Each([&](Item* it) {
            if (it->id == id) found = it;
        });
        return found;
    }
    // Steps with First and After instead of Each, so the survivors are read by a different route
    // from the walk under test.
    std::vector<int> ids() {
        std::vector<int> out;
        for (Item* it = list.First(); it; it = list.After(it)) out.push_back(it->id);
        return out;
    }
};

using Visit = std::function<void(Pass&, Item*)>;

struct WalkCase {
    std::string name;
    Visit visit;
    std::vector<int> visited;
    std::vector<int> remaining;
};

}  // namespace

TEST(ListWalk, RecordsLeaveAndJoinDuringAPass) {
    const std::vector<WalkCase> cases = {
        {"every even record removes itself",
         [](Pass& p, Item* it) {
             if (it->id % 2 == 0) p.list.Remove(it);
         },
         {1, 2, 3, 4, 5},
         {1, 3, 5}},
        {"the last record removes itself",
         [](Pass& p, Item* it) {
             if (it->id == 5) p.list.Remove(it);
         },
         {1, 2, 3, 4, 5},
         {1, 2, 3, 4}},
        {"a record added during the pass is reached",
         [](Pass& p, Item* it) {
             if (it->id == 2) p.list.AddLast(new Item(6));
         },
         {1, 2, 3, 4, 5, 6},
         {1, 2, 3, 4, 5, 6}},
        {"the last record adds one",
         [](Pass& p, Item* it) {
             if (it->id == 5) p.list.AddLast(new Item(6));
         },
         {1, 2, 3, 4, 5, 6},
         {1, 2, 3, 4, 5, 6}},
        {"a record removes itself and adds one",
         [](Pass& p, Item* it) {
             if (it->id == 3) {
                 p.list.Remove(it);
                 p.list.AddLast(new Item(6));
             }
         },
         {1, 2, 3, 4, 5, 6},
         {1, 2, 4, 5, 6}},
        {"the last record removes itself and adds one",
         [](Pass& p, Item* it) {
             if (it->id == 5) {
                 // Record 5 is already unlinked when 6 is appended, yet the walk standing on 5
                 // must still find its way to 6.
                 p.list.Remove(it);
                 p.list.AddLast(new Item(6));
             }
         },
         {1, 2, 3, 4, 5, 6},
         {1, 2, 3, 4, 6}},
        {"a record removed before it is reached is skipped",
         [](Pass& p, Item* it) {
             if (it->id == 2) p.list.Remove(p.find(4));
         },
         {1, 2, 3, 5},
         {1, 2, 3, 5}},
        {"a record removes itself and the next one",
         [](Pass& p, Item* it) {
             if (it->id == 2) {
                 p.list.Remove(it);
                 // The walk inside find begins and ends while the outer pass still stands on the
                 // removed record 2. Its end must not free 2, because the pass has yet to step
                 // from there past 3 to 4.
                 p.list.Remove(p.find(3));
             }
         },
         {1, 2, 4, 5},
         {1, 4, 5}},
        {"a record removes one already visited",
         [](Pass& p, Item* it) {
             if (it->id == 4) p.list.Remove(p.find(1));
         },
         {1, 2, 3, 4, 5},
         {2, 3, 4, 5}},
        {"a record added and removed in the same pass is skipped",
         [](Pass& p, Item* it) {
             // AddLast returns the new record, so 6 is gone again before the walk gets to the end.
             if (it->id == 1) p.list.Remove(p.list.AddLast(new Item(6)));
         },
         {1, 2, 3, 4, 5},
         {1, 2, 3, 4, 5}},
        {"the list is cleared halfway",
         [](Pass& p, Item* it) {
             // The walk stands on 3 when the list empties, and must stop there without reaching 4
             // or 5.
             if (it->id == 3) p.list.Clear();
         },
         {1, 2, 3},
         {}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pass p;
        for (int id = 1; id <= 5; ++id) p.list.AddLast(new Item(id));
        p.list.Each([&](Item* it) {
            p.visited.push_back(it->id);
            c.visit(p, it);
        });
        EXPECT_EQ(p.visited, c.visited);
        EXPECT_EQ(p.ids(), c.remaining);
        EXPECT_EQ(p.list.Count(), c.remaining.size());
    }
}

TEST(ListWalk, RemovedRecordsLiveUntilTheOutermostWalkEnds) {
    freedIds().clear();
    Pass p;
    for (int id = 1; id <= 5; ++id) p.list.AddLast(new Item(id));
    Item* second = nullptr;
    std::vector<int> inner_visits;
    p.list.Each([&](Item* outer) {
        p.visited.push_back(outer->id);
        // Only record 2 starts the inner walk, so the removals happen once, with the outer walk in
        // the middle of the list.
        if (outer->id != 2) return;
        second = outer;
        // An update that walks the same list again (as a ball pass inside a
        // tile pass would) and removes records, itself included.
        p.list.Each([&](Item* inner) {
            inner_visits.push_back(inner->id);
            if (inner->id == 2 || inner->id == 3) p.list.Remove(inner);
        });
        EXPECT_TRUE(freedIds().empty()) << "freed while the outer walk still stands on it";
        EXPECT_EQ(second->id, 2);  // still readable: the record finishes its update
    });
    EXPECT_EQ(inner_visits, (std::vector<int>{1, 2, 3, 4, 5}));
    // The inner walk logged 3 before removing it; the outer one, moving on from the removed 2,
    // goes straight to 4.
    EXPECT_EQ(p.visited, (std::vector<int>{1, 2, 4, 5}));
    // The list is still alive here, so 1, 4 and 5 are not in the set.
    EXPECT_EQ(freedIds(), (std::set<int>{2, 3}));
    EXPECT_EQ(p.ids(), (std::vector<int>{1, 4, 5}));
}
