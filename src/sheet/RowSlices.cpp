#include "sheet/RowSlices.h"

#include "sheet/ExpatParse.h"
#include "sheet/PartStream.h"

#include <expat.h>
#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace qelvano::sheet {

namespace {

// The frame before the rows is a few hundred bytes in practice (views, column widths);
// one that is not over within this is left to expat.
constexpr std::size_t kMaxFrameBytes = 4 << 20;
// A part longer than this is read and parsed in a second thread: starting one costs far
// less than parsing this much.
constexpr std::size_t kBackgroundPartBytes = 64 * 1024;
// The first slice is read this far at most; later ones further, up to the slice size.
constexpr std::size_t kFirstSliceBytes = 16 * 1024;
// A slice holds at least one whole row; a row longer than this is left to expat, so a
// slice's tree stays small.
constexpr std::size_t kMaxSliceBytes = 8 << 20;

std::atomic<std::size_t> defaultSliceBytes{kRowSliceBytes};

// Text everywhere is kept, whitespace-only text included (a cell's " "), entities and
// character references decoded, line ends and attribute whitespace normalised as XML
// says: the text expat would report. Comments and processing instructions are skipped.
constexpr unsigned kSliceParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                        pugi::parse_eol | pugi::parse_ws_pcdata | pugi::parse_fragment;

// Finds where the container's start tag ends by parsing the beginning of the document
// with a throwaway expat parser that stops there.
class FrameScout {
public:
    explicit FrameScout(std::string_view container) : parser_(XML_ParserCreate(nullptr)), container_(container)
    {
        if (!parser_)
            throw std::bad_alloc();
        XML_SetUserData(parser_, this);
        XML_SetStartElementHandler(parser_, &FrameScout::onStart);
        XML_SetXmlDeclHandler(parser_, &FrameScout::onDeclaration);
        XML_SetStartDoctypeDeclHandler(parser_, &FrameScout::onDoctype);
        XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    }
    ~FrameScout() { XML_ParserFree(parser_); }
    FrameScout(const FrameScout&) = delete;
    FrameScout& operator=(const FrameScout&) = delete;

    // The next bytes; true once the tag's end is known. Throws SlicesDeclined.
    bool feed(const char* data, std::size_t size, bool last)
    {
        // UTF-16 and UTF-32 show a NUL byte or a byte order mark in the first four.
        for (std::size_t i = 0; fed_ + i < 4 && i < size; ++i) {
            const auto byte = static_cast<unsigned char>(data[i]);
            if (byte == 0 || byte == 0xFE || byte == 0xFF)
                throw SlicesDeclined{};
        }
        fed_ += size;
        const XML_Status status = XML_Parse(parser_, data, static_cast<int>(size), last);
        if (declined_)
            throw SlicesDeclined{};
        if (found())
            return true;
        if (status != XML_STATUS_OK)
            throw SlicesDeclined{}; // damaged: expat says so in the general parse
        return false;
    }

    bool found() const { return frameEnd_ != 0; }
    std::size_t frameEnd() const { return frameEnd_; }
    // The container's name as written, with its prefix ("x:sheetData").
    const std::string& qualifiedName() const { return qualifiedName_; }

private:
    static void onStart(void* data, const char* name, const char**)
    {
        auto& self = *static_cast<FrameScout*>(data);
        if (LocalName(name, ':') != self.container_)
            return;
        self.qualifiedName_ = name;
        self.frameEnd_ = static_cast<std::size_t>(XML_GetCurrentByteIndex(self.parser_)) +
                         static_cast<std::size_t>(XML_GetCurrentByteCount(self.parser_));
        XML_StopParser(self.parser_, XML_FALSE);
    }
    static void onDeclaration(void* data, const char*, const char* encoding, int)
    {
        auto& self = *static_cast<FrameScout*>(data);
        if (encoding && strcasecmp(encoding, "UTF-8") != 0)
            self.decline();
    }
    static void onDoctype(void* data, const char*, const char*, const char*, int)
    {
        static_cast<FrameScout*>(data)->decline();
    }
    void decline()
    {
        declined_ = true;
        XML_StopParser(parser_, XML_FALSE);
    }

    XML_Parser parser_;
    std::string_view container_;
    std::size_t fed_ = 0;
    std::size_t frameEnd_ = 0;
    std::string qualifiedName_;
    bool declined_ = false;
};

// Hands a parsed slice to the handler in document order. Iterative: a slice nests as
// deep as its bytes allow.
class SliceWalker {
public:
    explicit SliceWalker(XmlHandler& handler) : handler_(handler) {}

    void walk(const pugi::xml_document& slice)
    {
        pugi::xml_node node = slice.first_child();
        while (node) {
            switch (node.type()) {
            case pugi::node_element:
                if (node.parent() == slice && handler_.takeElement(node))
                    break;
                start(node);
                if (const pugi::xml_node child = node.first_child()) {
                    node = child;
                    continue;
                }
                handler_.endElement(LocalName(node.name(), ':'));
                break;
            case pugi::node_pcdata:
            case pugi::node_cdata:
                handler_.characters(node.value());
                break;
            default:
                break;
            }
            while (!node.next_sibling()) {
                node = node.parent();
                if (node.type() == pugi::node_document)
                    return;
                handler_.endElement(LocalName(node.name(), ':'));
            }
            node = node.next_sibling();
        }
    }

private:
    void start(const pugi::xml_node& element)
    {
        attributes_.clear();
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            attributes_.push_back(a.name());
            attributes_.push_back(a.value());
        }
        attributes_.push_back(nullptr);
        handler_.startElement(LocalName(element.name(), ':'), attributes_.data());
    }

    XmlHandler& handler_;
    std::vector<const char*> attributes_;
};

using ReadBytes = std::function<void(char* into, std::size_t size)>;

// One step through the part, as the reading side hands it to the parsing side.
struct Piece {
    enum class Kind { FrameStart, Rows, FrameEnd, Declined, Failed };
    Kind kind = Kind::Rows;
    std::vector<char> bytes;
    std::size_t offset = 0; // of the piece's text in bytes
    std::size_t length = 0;
    pugi::xml_document rows; // Rows: the slice, parsed in place in bytes
    std::exception_ptr failure;
};
using PiecePtr = std::unique_ptr<Piece>;

PiecePtr MakePiece(Piece::Kind kind)
{
    auto piece = std::make_unique<Piece>();
    piece->kind = kind;
    return piece;
}

// The pieces in order from the reading side to the parsing side. While the reading side
// runs ahead in a thread of its own it holds at most kRowsInFlight parsed slices, so a
// long part costs the memory of a few slices.
class PieceQueue {
public:
    static constexpr int kRowsInFlight = 3;

    explicit PieceQueue(bool bounded) : bounded_(bounded) {}

    // A slice to fill, used before or new; null once the parsing side has stopped.
    PiecePtr acquire()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || !bounded_ || rowsOut_ < kRowsInFlight; });
        if (stopped_)
            return nullptr;
        ++rowsOut_;
        if (spare_.empty())
            return MakePiece(Piece::Kind::Rows);
        PiecePtr piece = std::move(spare_.back());
        spare_.pop_back();
        return piece;
    }

    void push(PiecePtr piece)
    {
        {
            std::lock_guard lock(mutex_);
            ready_.push_back(std::move(piece));
        }
        changed_.notify_all();
    }

    PiecePtr pop()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !ready_.empty(); });
        PiecePtr piece = std::move(ready_.front());
        ready_.pop_front();
        return piece;
    }

    // A slice the parsing side is done with.
    void giveBack(PiecePtr piece)
    {
        {
            std::lock_guard lock(mutex_);
            --rowsOut_;
            spare_.push_back(std::move(piece));
        }
        changed_.notify_all();
    }

    // The parsing side is done, whether or not the part is.
    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }

private:
    const bool bounded_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PiecePtr> ready_;
    std::vector<PiecePtr> spare_;
    int rowsOut_ = 0;
    bool stopped_ = false;
};

// The reading side: reads the part, finds the frame's start and the cuts after row ends,
// and parses each slice. Everything it meets, failures included, goes to the queue in
// order; it returns early once the parsing side has stopped.
class SliceReader {
public:
    SliceReader(std::int64_t partSize, const ReadBytes& read, std::string_view container, std::string_view element,
                std::size_t sliceBytes, PieceQueue& queue)
        : remaining_(partSize), read_(read), container_(container), element_(element),
          sliceBytes_(std::max<std::size_t>(sliceBytes, 1)), reach_(std::min(sliceBytes_, kFirstSliceBytes)),
          queue_(queue)
    {
    }

    void run()
    {
        try {
            readPieces();
        } catch (const SlicesDeclined&) {
            queue_.push(MakePiece(Piece::Kind::Declined));
        } catch (...) {
            PiecePtr failed = MakePiece(Piece::Kind::Failed);
            failed->failure = std::current_exception();
            queue_.push(std::move(failed));
        }
    }

private:
    void readPieces()
    {
        FrameScout scout(container_);
        std::size_t scouted = 0;
        do {
            if (remaining_ == 0 || buffer_.size() > kMaxFrameBytes)
                throw SlicesDeclined{};
            readMore();
            scout.feed(buffer_.data() + scouted, buffer_.size() - scouted, remaining_ == 0);
            scouted = buffer_.size();
        } while (!scout.found());
        pushFrame(Piece::Kind::FrameStart, scout.frameEnd());

        const std::string& qualified = scout.qualifiedName();
        const std::string endTag =
            "</" + qualified.substr(0, qualified.size() - container_.size()) + std::string(element_) + ">";
        for (;;) {
            const std::size_t available = buffer_.size() - begin_;
            if (remaining_ > 0 && available < reach_) {
                readMore();
                continue;
            }
            // A long row is read in several steps: only what is new (and the few bytes
            // before it an end tag may start in) is searched again, so the row costs its
            // length once rather than once per step.
            const std::size_t from = noEndBefore_ >= endTag.size() ? noEndBefore_ - (endTag.size() - 1) : 0;
            const std::string_view window(buffer_.data() + begin_ + from, available - from);
            const std::size_t found = window.rfind(endTag);
            if (found == std::string_view::npos) {
                if (remaining_ == 0)
                    break; // the rest is the frame's end, for expat
                if (available > kMaxSliceBytes)
                    throw SlicesDeclined{};
                noEndBefore_ = available;
                readMore();
                continue;
            }
            noEndBefore_ = 0;
            if (!pushSlice(from + found + endTag.size()))
                return;
            reach_ = std::min(2 * reach_, sliceBytes_);
        }
        pushFrame(Piece::Kind::FrameEnd, buffer_.size() - begin_);
    }

    void readMore()
    {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(begin_));
        begin_ = 0;
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(remaining_, reach_));
        const std::size_t old = buffer_.size();
        buffer_.resize(old + n);
        read_(buffer_.data() + old, n);
        remaining_ -= static_cast<std::int64_t>(n);
    }

    void pushFrame(Piece::Kind kind, std::size_t length)
    {
        PiecePtr piece = MakePiece(kind);
        piece->bytes.assign(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
                            buffer_.begin() + static_cast<std::ptrdiff_t>(begin_ + length));
        piece->length = length;
        begin_ += length;
        queue_.push(std::move(piece));
    }

    // The next `length` bytes as a parsed slice; false once the parsing side has stopped.
    bool pushSlice(std::size_t length)
    {
        PiecePtr piece = queue_.acquire();
        if (!piece)
            return false;
        // The slice keeps the buffer it lies in; what follows it moves to the piece's old one.
        std::swap(piece->bytes, buffer_);
        buffer_.assign(piece->bytes.begin() + static_cast<std::ptrdiff_t>(begin_ + length), piece->bytes.end());
        piece->offset = begin_;
        piece->length = length;
        begin_ = 0;
        char* data = piece->bytes.data() + piece->offset;
        // pugixml would take a NUL for the end of its text; expat calls it damage.
        if (std::memchr(data, 0, length))
            throw SlicesDeclined{};
        if (!piece->rows.load_buffer_inplace(data, length, kSliceParseOptions, pugi::encoding_utf8))
            throw SlicesDeclined{};
        queue_.push(std::move(piece));
        return true;
    }

    std::int64_t remaining_;
    const ReadBytes& read_;
    std::string_view container_;
    std::string_view element_;
    std::size_t sliceBytes_;
    // How far ahead the next cut is looked for: small at first, so that the first rows
    // reach the handler early, then doubling up to sliceBytes_.
    std::size_t reach_;
    PieceQueue& queue_;
    std::vector<char> buffer_; // bytes read and not yet handed on start at begin_
    std::size_t begin_ = 0;
    std::size_t noEndBefore_ = 0; // bytes from begin_ known to hold no row end tag
};

// The parsing side: expat for the frame, the walker for the slices, in the part's order.
void ParsePieces(PieceQueue& queue, XmlHandler& handler)
{
    ExpatParse frame(XmlNames::Prefixed, handler);
    SliceWalker walker(handler);
    for (;;) {
        PiecePtr piece = queue.pop();
        switch (piece->kind) {
        case Piece::Kind::FrameStart:
            frame.feed(piece->bytes.data(), piece->length, false);
            break;
        case Piece::Kind::Rows:
            walker.walk(piece->rows);
            queue.giveBack(std::move(piece));
            break;
        case Piece::Kind::FrameEnd:
            frame.feed(piece->bytes.data(), piece->length, true);
            return;
        case Piece::Kind::Declined:
            throw SlicesDeclined{};
        case Piece::Kind::Failed:
            std::rethrow_exception(piece->failure);
        }
    }
}

// A short part is read and parsed in turn; a longer one is read, inflated and
// parsed into trees in a second thread while this one walks the trees into the handler,
// the two sides taking about the same time.
void ParseSlices(std::int64_t partSize, const ReadBytes& read, std::string_view container, std::string_view element,
                 XmlHandler& handler, std::size_t sliceBytes)
{
    if (sliceBytes == 0)
        sliceBytes = defaultSliceBytes.load(std::memory_order_relaxed);
    const bool background = partSize > static_cast<std::int64_t>(std::min<std::size_t>(
                                           kBackgroundPartBytes, 4 * std::max<std::size_t>(sliceBytes, 1)));
    PieceQueue queue(background);
    SliceReader reader(partSize, read, container, element, sliceBytes, queue);
    if (!background) {
        reader.run();
        ParsePieces(queue, handler);
        return;
    }
    std::thread readingSide([&reader] { reader.run(); });
    // However the parsing side ends, the reading side stops before the part is touched again.
    struct StopAndJoin {
        PieceQueue& queue;
        std::thread& thread;
        ~StopAndJoin()
        {
            queue.stop();
            thread.join();
        }
    } stopAndJoin{queue, readingSide};
    ParsePieces(queue, handler);
}

} // namespace

void SetDefaultRowSliceBytes(std::size_t sliceBytes)
{
    defaultSliceBytes.store(sliceBytes == 0 ? kRowSliceBytes : sliceBytes, std::memory_order_relaxed);
}

void RewindPart(PartStream* part)
{
    part->rewind();
}

void ParseRowSlices(PartStream* part, std::int64_t maxBytes, std::string_view container, std::string_view element,
                    XmlHandler& handler, std::size_t sliceBytes)
{
    const std::int64_t size = CheckedSize(*part, maxBytes);
    const ReadBytes read = [part](char* into, std::size_t n) {
        if (n > 0)
            part->read(into, n);
    };
    ParseSlices(size, read, container, element, handler, sliceBytes);
}

void ParseRowSlices(QByteArrayView document, std::string_view container, std::string_view element,
                    XmlHandler& handler, std::size_t sliceBytes)
{
    std::size_t offset = 0;
    const ReadBytes read = [&](char* into, std::size_t n) {
        if (n > 0)
            std::memcpy(into, document.data() + offset, n);
        offset += n;
    };
    ParseSlices(document.size(), read, container, element, handler, sliceBytes);
}

} // namespace qelvano::sheet
