// The registered pictures decoded on a second thread, so that decoding
// overlaps bringing up the display and the OpenGL driver.
#include <png.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "draw/draw_internal.h"
#include "platform/media_registry.h"

namespace {

// Decodes a list of PNGs on one worker thread while the caller goes on, and hands each result over
// at most once. An item moves from Waiting through Decoding to Done and Taken, or straight from
// Waiting to Taken when the caller gets there first. The mutex guards these states and results,
// and one condition variable announces each finished item and the end of the run. DecodeAhead
// builds the batch from the media registry; the batch pointer itself has no lock, so the functions
// that use it belong on one thread.
class Batch {
public:
    struct Item {
        std::string name;
        const unsigned char* bytes = nullptr;
        std::size_t size = 0;
        enum { Waiting, Decoding, Done, Taken } state = Waiting;
        bool ok = false, alpha = false;
        Pixmap pic;
    };

    explicit Batch(std::vector<Item> items) : items_(std::move(items)) {
        for (std::size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].name, i);
        // Started last, since run uses the items at once. The list never changes size afterwards,
        // so references into it hold without the lock.
        worker_ = std::thread([this] { run(); });
    }

    ~Batch() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        // The flag is looked at between items, so this waits for the picture in hand at most; the
        // members must outlive the thread.
        worker_.join();
    }

    bool Take(const std::string& name, const unsigned char* bytes, std::size_t size, Pixmap& pic,
              bool& alpha, bool& ok) {
        std::unique_lock<std::mutex> lock(m_);
        auto it = index_.find(name);
        if (it == index_.end()) return false;
        Item& item = items_[it->second];
        // Compares the address, not the contents: a name registered anew with other bytes must not
        // get the old picture.
        if (item.bytes != bytes || item.size != size) return false;
        if (item.state == Item::Waiting) {
            // Not reached yet: decoding here beats waiting for the ones before it.
            item.state = Item::Taken;
            // Marked Taken before the lock goes, so the worker skips this item and can carry on
            // with others meanwhile. The result is true even if decoding fails; ok tells that.
            lock.unlock();
            ok = platform::DecodePNG(bytes, size, pic, alpha);
            return true;
        }
        done_.wait(lock, [&] { return item.state != Item::Decoding; });
        // Already taken: the pixels were moved out, so the caller has to decode again.
        if (item.state != Item::Done) return false;
        item.state = Item::Taken;
        pic = std::move(item.pic);
        alpha = item.alpha;
        ok = item.ok;
        return true;
    }

    void Finish() {
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [&] { return through_; });
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Item& item : items_) names.push_back(item.name);
        return names;
    }

private:
    void run() {
        for (Item& item : items_) {
            {
                std::lock_guard<std::mutex> lock(m_);
                if (stop_) break;
                if (item.state != Item::Waiting) continue;
                item.state = Item::Decoding;
            }
            // Decoded into locals without the lock, so Take can serve other pictures in the
            // meantime.
            Pixmap pic;
            bool alpha = false;
            const bool ok = platform::DecodePNG(item.bytes, item.size, pic, alpha);
            {
                std::lock_guard<std::mutex> lock(m_);
                item.pic = std::move(pic);
                item.alpha = alpha;
                item.ok = ok;
                item.state = Item::Done;
            }
            done_.notify_all();
        }
        std::lock_guard<std::mutex> lock(m_);
        // Set after a stop as well as after a full pass, so Finish cannot wait forever.
        through_ = true;
        done_.notify_all();
    }

    std::vector<Item> items_;
    std::unordered_map<std::string, std::size_t> index_;
    std::mutex m_;
    std::condition_variable done_;
    bool stop_ = false, through_ = false;
    std::thread worker_;
};

std::unique_ptr<Batch>& batch() {
    static std::unique_ptr<Batch> b;
    return b;
}

}  // namespace

namespace platform {

void DecodeAhead() {
    // Joins the old worker before a new batch is made.
    batch().reset();
    const std::vector<std::string> names = EmbeddedNames();
    // Gathered from all names first, because a finer picture may be registered ahead of the one it
    // belongs to.
    std::set<std::string> finer;
    for (const std::string& name : names)
        for (int k = 2; k <= 4; ++k) finer.insert(PictureSetName(name, k));
    std::vector<Batch::Item> items;
    for (const std::string& name : names) {
        Batch::Item item;
        item.name = name;
        // The size test comes before the signature test, which reads 8 bytes.
        if (finer.count(name) || !FindEmbedded(name, &item.bytes, &item.size) || !item.bytes ||
            item.size < 8 || png_sig_cmp(item.bytes, 0, 8) != 0)
            continue;
        items.push_back(std::move(item));
    }
    if (!items.empty()) batch() = std::make_unique<Batch>(std::move(items));
}

bool TakeDecodedAhead(const std::string& name, const unsigned char* bytes, std::size_t size,
                      Pixmap& pic, bool& alpha, bool& ok) {
    return batch() && batch()->Take(name, bytes, size, pic, alpha, ok);
}

void ForgetDecodedAhead() { batch().reset(); }

void FinishDecodingAhead() {
    if (batch()) batch()->Finish();
}

std::vector<std::string> DecodeAheadNames() {
    return batch() ? batch()->Names() : std::vector<std::string>();
}

}  // namespace platform
