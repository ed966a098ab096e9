#pragma once
// Doubly linked record list with the walk rules the game relies on:
// the record being visited may remove itself (it stays valid until the
// outermost walk ends), a record appended during a walk is reached, and
// a record removed before the walk reaches it is skipped.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Common base of every listed record: remembers its own link for O(1) Remove.
struct Record {
    virtual ~Record() = default;
    void* link_ = nullptr;  // owned by the list the record is in
};

template <class T>
class List {
    struct Link {
        T* rec = nullptr;
        Record* base = nullptr;  // rec as a Record: frees it where T is only declared
        Link* prev = nullptr;
        Link* next = nullptr;
        bool dead = false;
        std::size_t order = 0;  // links are only ever appended, so list order is add order
    };

public:
    List() { head_.prev = head_.next = &head_; }
    ~List() { destroy(); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    List(List&& o) noexcept {
        head_.prev = head_.next = &head_;
        take(o);
    }
    List& operator=(List&& o) noexcept {
        if (this != &o) {
            destroy();
            head_.prev = head_.next = &head_;
            take(o);
        }
        return *this;
    }

    // Takes ownership of rec and appends it; returns rec.
    T* AddLast(T* rec) {
        Link* l = new Link;
        l->rec = rec;
        l->base = rec;
        l->order = ++added_;
        l->prev = head_.prev;
        l->next = &head_;
        head_.prev->next = l;
        head_.prev = l;
        rec->link_ = l;
        ++count_;
        return rec;
    }

    // Unlinks rec. The record itself is freed only at the end of the next
    // outermost walk, so a record may remove itself (or a neighbour) in the
    // middle of a walk and still finish its own update.
    void Remove(T* rec) {
        Link* l = static_cast<Link*>(rec->link_);
        if (!l || l->dead) return;
        l->prev->next = l->next;
        l->next->prev = l->prev;
        l->dead = true;  // keeps its next pointer so a walk standing on it goes on
        --count_;
        grave_.push_back(l);  // freed when the next walk of this list ends
    }

    // Visits every live record front to back. fn(T*) may Remove and AddLast.
    template <class F>
    void Each(F&& fn) {
        ++walking_;
        Link* l = head_.next;
        while (l != &head_) {
            Link* next = l->next;  // fetched before the record is handed out
            fn(l->rec);
            // A live link's successor is re-read so records appended meanwhile
            // are reached; a dead one keeps the successor it had. Links that
            // died before being reached are skipped.
            if (!l->dead) next = l->next;
            while (next != &head_ && next->dead) next = next->next;
            if (next == &head_) next = firstAddedAfter(l->order);
            l = next;
        }
        if (--walking_ == 0) bury();
    }

    T* First() const { return head_.next == &head_ ? nullptr : head_.next->rec; }
    // The live record after rec (nullptr at the end).
    T* After(const T* rec) const {
        const Link* l = static_cast<const Link*>(rec->link_);
        return (l->next == &head_) ? nullptr : l->next->rec;
    }
    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Removes every record.
    void Clear() {
        std::vector<T*> all;
        Each([&](T* r) { all.push_back(r); });
        for (T* r : all) Remove(r);
    }

private:
    // A dead link's successor chain ends where the list ended when it died;
    // records appended since then sit at the tail, after the given order.
    Link* firstAddedAfter(std::size_t order) {
        Link* l = &head_;
        while (l->prev != &head_ && l->prev->order > order) l = l->prev;
        return l;
    }
    void bury() {
        for (Link* l : grave_) {
            delete l->base;
            delete l;
        }
        grave_.clear();
    }
    void destroy() {
        Link* l = head_.next;
        while (l != &head_) {
            Link* n = l->next;
            delete l->base;
            delete l;
            l = n;
        }
        bury();
        count_ = 0;
    }
    void take(List& o) {
        if (o.head_.next != &o.head_) {
            head_.next = o.head_.next;
            head_.prev = o.head_.prev;
            head_.next->prev = &head_;
            head_.prev->next = &head_;
        }
        count_ = o.count_;
        added_ = o.added_;
        grave_ = std::move(o.grave_);
        o.head_.prev = o.head_.next = &o.head_;
        o.count_ = 0;
        o.grave_.clear();
    }

    Link head_;
    std::size_t count_ = 0;
    std::size_t added_ = 0;
    int walking_ = 0;
    std::vector<Link*> grave_;
};
