#include "sheet/BackgroundRows.h"

#include "sheet/RowStream.h"
#include "sheet/StoredCell.h"

#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qelvano::sheet {

namespace {

// What the reading thread hands over, in order.
struct Handover {
    enum class Kind { Rows, ExpectRows, Restart, Finished, Failed };
    Kind kind = Kind::Rows;
    // Rows: their numbers, where each one's cells end in `cells`, and the cells.
    std::vector<int> rowNumbers;
    std::vector<std::size_t> rowEnds;
    std::vector<std::pair<int, Cell>> cells;
    int expectedRows = 0;
    std::exception_ptr failure;
};
using HandoverPtr = std::unique_ptr<Handover>;

constexpr std::size_t kRowsPerHandover = 256;
constexpr int kHandoversInFlight = 8;

// Thrown in the reading thread once the visiting side has stopped listening.
struct VisitingStopped {};

class HandoverQueue {
public:
    void push(HandoverPtr item)
    {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopped_ || ready_.size() < kHandoversInFlight; });
            if (stopped_)
                throw VisitingStopped{};
            ready_.push_back(std::move(item));
        }
        changed_.notify_all();
    }

    HandoverPtr pop()
    {
        HandoverPtr item;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !ready_.empty(); });
            item = std::move(ready_.front());
            ready_.pop_front();
        }
        changed_.notify_all();
        return item;
    }

    // Used rows handed back for the reading thread to fill again.
    void recycle(HandoverPtr item)
    {
        item->rowNumbers.clear();
        item->rowEnds.clear();
        item->cells.clear();
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(item));
    }

    HandoverPtr spare()
    {
        std::lock_guard lock(mutex_);
        if (spare_.empty())
            return std::make_unique<Handover>();
        HandoverPtr item = std::move(spare_.back());
        spare_.pop_back();
        return item;
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<HandoverPtr> ready_;
    std::vector<HandoverPtr> spare_;
    bool stopped_ = false;
};

// The visitor the reading thread is given: gathers rows and hands them over in batches.
class HandingVisitor final : public RowVisitor, public RowTaker {
public:
    HandingVisitor(HandoverQueue& queue, const std::atomic<int>& declinedPass) : queue_(queue), declinedPass_(declinedPass)
    {
    }

    bool visitRow(int row, const RowCells& cells) override
    {
        if (declinedPass_.load(std::memory_order_relaxed) == pass_)
            return false;
        startRow(row);
        cells.forEachCell([&](int column, const Cell& cell) { batch_->cells.emplace_back(column, cell); });
        endRow();
        return true;
    }

    // The rows a worksheet reader streams: their cells are moved, not copied.
    bool takeRow(int row, std::vector<StoredCell>& cells) override
    {
        if (declinedPass_.load(std::memory_order_relaxed) == pass_)
            return false;
        startRow(row);
        for (StoredCell& stored : cells)
            batch_->cells.emplace_back(stored.column, std::move(stored.cell));
        endRow();
        return true;
    }

    void expectRows(int rows) override
    {
        HandoverPtr item = std::make_unique<Handover>();
        item->kind = Handover::Kind::ExpectRows;
        item->expectedRows = rows;
        send(std::move(item));
    }

    void restart() override
    {
        ++pass_;
        HandoverPtr item = std::make_unique<Handover>();
        item->kind = Handover::Kind::Restart;
        send(std::move(item));
    }

    void finish(Handover::Kind kind, std::exception_ptr failure = nullptr)
    {
        HandoverPtr item = std::make_unique<Handover>();
        item->kind = kind;
        item->failure = std::move(failure);
        send(std::move(item));
    }

    void startRow(int row)
    {
        if (!batch_)
            batch_ = queue_.spare();
        batch_->rowNumbers.push_back(row);
    }

    void endRow()
    {
        batch_->rowEnds.push_back(batch_->cells.size());
        if (batch_->rowNumbers.size() >= batchRows_) {
            flush();
            batchRows_ = std::min(2 * batchRows_, kRowsPerHandover);
        }
    }

    void flush()
    {
        if (batch_ && !batch_->rowNumbers.empty())
            queue_.push(std::move(batch_));
        batch_.reset();
    }

private:
    void send(HandoverPtr item)
    {
        flush();
        queue_.push(std::move(item));
    }

    HandoverQueue& queue_;
    const std::atomic<int>& declinedPass_;
    int pass_ = 0; // restarts so far
    // Rows handed over at once: few at first, so that the visitor starts early.
    std::size_t batchRows_ = 16;
    HandoverPtr batch_;
};

// One handed-over row, as the visitor sees it.
class HandedRow final : public RowCells {
public:
    HandedRow(const std::pair<int, Cell>* begin, const std::pair<int, Cell>* end)
        : begin_(begin), end_(end), next_(begin)
    {
    }

    const Cell& cell(int column) const override
    {
        // The visitor asks for the columns in turn: the search goes on from the last one
        // found. The cells are in column order.
        const auto* p = next_ != end_ && next_->first <= column ? next_ : begin_;
        for (; p != end_ && p->first <= column; ++p)
            if (p->first == column) {
                next_ = p + 1;
                return p->second;
            }
        return EmptyCell();
    }
    void forEachCell(const std::function<void(int, const Cell&)>& visit) const override
    {
        for (const auto* p = begin_; p != end_; ++p)
            visit(p->first, p->second);
    }

private:
    const std::pair<int, Cell>* begin_;
    const std::pair<int, Cell>* end_;
    mutable const std::pair<int, Cell>* next_; // after the cell last found
};

} // namespace

void VisitRowsInBackground(const std::function<void(RowVisitor& rows)>& read, RowVisitor& visitor)
{
    HandoverQueue queue;
    std::atomic<int> declinedPass{-1}; // the pass in which the visitor wanted no further row
    std::thread reading([&] {
        HandingVisitor handing(queue, declinedPass);
        try {
            read(handing);
            handing.flush();
            handing.finish(Handover::Kind::Finished);
        } catch (const VisitingStopped&) {
        } catch (...) {
            try {
                handing.flush();
                handing.finish(Handover::Kind::Failed, std::current_exception());
            } catch (const VisitingStopped&) {
            }
        }
    });
    const auto stopReading = qScopeGuard([&] {
        queue.stop();
        reading.join();
    });

    int pass = 0;
    bool wanted = true;
    for (;;) {
        HandoverPtr item = queue.pop();
        switch (item->kind) {
        case Handover::Kind::Rows: {
            std::size_t begin = 0;
            for (std::size_t i = 0; i < item->rowNumbers.size() && wanted; ++i) {
                const std::size_t end = item->rowEnds[i];
                wanted = visitor.visitRow(item->rowNumbers[i],
                                          HandedRow(item->cells.data() + begin, item->cells.data() + end));
                begin = end;
            }
            if (!wanted)
                declinedPass.store(pass, std::memory_order_relaxed);
            queue.recycle(std::move(item));
            break;
        }
        case Handover::Kind::ExpectRows:
            visitor.expectRows(item->expectedRows);
            break;
        case Handover::Kind::Restart:
            visitor.restart();
            ++pass;
            wanted = true;
            break;
        case Handover::Kind::Finished:
            return;
        case Handover::Kind::Failed:
            std::rethrow_exception(item->failure);
        }
    }
}

} // namespace qelvano::sheet
