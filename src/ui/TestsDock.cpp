/*
 * Shows the cases of a test file in a table, runs them against a machine image on a worker thread
 * and reports how they ended. Load reads the file and gives its cases to the model; a watch on the
 * file brings it back to Load when the file changes or is renamed. Run starts the worker, which
 * collects results under a mutex and queues calls to TakeResults, and that moves them into the
 * model on the UI thread. While running_ is set the list of cases stays as it is, because results
 * find their rows by order of arrival. Changes to the model re-apply the "Failed only" filter.
 */
#include "ui/TestsDock.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "machine/FileIo.h"
#include "ui/CoreTexts.h"
#include "ui/FileCommands.h"
#include "ui/Palette.h"

namespace ui {

// Only the last suffix is replaced, since completeBaseName keeps the earlier dots:
// "work/prog.v2.asm" gives "work/prog.v2.tests.toml".
QString TestsFileFor(const QString& source) {
    const QFileInfo info(source);
    return info.dir().filePath(info.completeBaseName() + ".tests.toml");
}

// ---------------------------------------------------------------------------------------
// TestCasesModel

int TestCasesModel::rowCount(const QModelIndex& parent) const {
    // A table has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(cases_.size());
}

int TestCasesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TestCasesModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? tr("Case") : tr("Result");
}

QVariant TestCasesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto row = static_cast<size_t>(index.row());
    // Null until the case has a result; the result column then stays blank and uncoloured.
    const classroom::CaseResult* r = Result(row);
    if (index.column() == 0) {
        if (role == Qt::DisplayRole) return QString::fromStdString(cases_[row].name);
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        if (r == nullptr) return QString();
        if (r->verdict == classroom::Verdict::Pass) return tr("pass");
        return (r->verdict == classroom::Verdict::Fail ? tr("fail: ") : tr("error: ")) +
               CoreText(r->reason);
    case Qt::ToolTipRole:
        if (r != nullptr && r->verdict == classroom::Verdict::Fail)
            return tr("Double-click to open this run in the simulator");
        return {};
    case Qt::ForegroundRole:
        if (r == nullptr) return {};
        // An error is coloured like a failure, in line with Failed, which counts every verdict but
        // Pass.
        return Colour(palette_, r->verdict == classroom::Verdict::Pass ? Role::Pass : Role::Fail);
    default: return {};
    }
}

void TestCasesModel::SetCases(std::vector<classroom::TestCase> cases) {
    beginResetModel();
    cases_ = std::move(cases);
    // results_ keeps one slot for each case, so a row number indexes both vectors; a new list
    // starts with no results.
    results_.assign(cases_.size(), std::nullopt);
    endResetModel();
}

void TestCasesModel::ClearResults() {
    results_.assign(cases_.size(), std::nullopt);
    // The guard matters for an empty list: its last row would be -1, which makes no valid index.
    if (!cases_.empty()) emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

void TestCasesModel::SetResult(size_t at, classroom::CaseResult result) {
    // A result beyond the last case is dropped without a signal.
    if (at >= results_.size()) return;
    results_[at] = std::move(result);
    emit dataChanged(index(static_cast<int>(at), 1), index(static_cast<int>(at), 1));
}

void TestCasesModel::SetPalette(const QPalette& palette) {
    palette_ = palette;
    // Only column 1 takes its colour from the palette, so only that column is announced as
    // changed.
    if (!cases_.empty()) emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

// The pointer leads into results_, so it must not be kept across SetCases, ClearResults or a new
// result for the same row.
const classroom::CaseResult* TestCasesModel::Result(size_t at) const {
    return at < results_.size() && results_[at] ? &*results_[at] : nullptr;
}

// A case without a result has not failed. With the filter on, the table therefore empties when a
// run starts and fills again as failures arrive.
bool TestCasesModel::Failed(size_t at) const {
    const classroom::CaseResult* r = Result(at);
    return r != nullptr && r->verdict != classroom::Verdict::Pass;
}

// ---------------------------------------------------------------------------------------
// TestsDock

TestsDock::TestsDock(QWidget* parent) : QWidget(parent) {
    setObjectName("TestsDock1");
    status_ = new QLabel(this);
    status_->setObjectName("TestsStatus");
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    failedOnly_ = new QCheckBox(tr("Failed only"), this);
    failedOnly_->setObjectName("TestsFailedOnly");
    failedOnly_->setToolTip(tr("Show only the cases that failed in the last run"));
    view_ = new QTableView(this);
    view_->setObjectName("TestsView");
    model_.SetPalette(palette());
    view_->setAccessibleName(tr("Test cases"));
    // Otherwise Tab would step from cell to cell and not leave the table for the filter.
    view_->setTabKeyNavigation(false);
    view_->setModel(&model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setWordWrap(false);
    // The status and the filter share a line, so the cases keep the dock's height.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(status_, 1);
    top->addWidget(failedOnly_, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(view_, 1);
    // F6 into the dock lands on the cases; Tab goes on to the filter.
    setTabOrder(view_, failedOnly_);
    FitRows();
    // A double-click or Enter, as the other docks open what they list.
    connect(view_, &QAbstractItemView::activated, this, [this](const QModelIndex& at) {
        if (at.isValid() && model_.Result(static_cast<size_t>(at.row())) != nullptr)
            emit OpenCase(at.row());
    });
    connect(failedOnly_, &QCheckBox::toggled, this, &TestsDock::ApplyFilter);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &TestsDock::ApplyFilter);
    // Connected after setModel, so the view has dealt with the reset itself before ApplyFilter
    // hides rows of the new list.
    connect(&model_, &QAbstractItemModel::modelReset, this, &TestsDock::ApplyFilter);
    connect(&watch_, &FileWatch::Changed, this, &TestsDock::FileChanged);
    connect(&watch_, &FileWatch::Renamed, this, [this](const QString& renamed) {
        // The new name is stored first because FileChanged reads path_, either now or, during a
        // run, when TakeResults reloads at the end.
        path_ = renamed;
        emit Followed(renamed);
        FileChanged();
    });
    watch_.SetFollowRenames(true);
    Load({});
}

void TestsDock::FileChanged() {
    // A reload now would swap the cases under results still on their way, so the change is only
    // noted and TakeResults reads the file once the run has ended.
    if (running_)
        changedDuringRun_ = true;
    else
        Load(path_);
}

void TestsDock::SetFailedOnly(bool on) {
    // The check box holds the state; its toggled signal runs ApplyFilter, and setting the value it
    // already has does nothing.
    failedOnly_->setChecked(on);
}

bool TestsDock::FailedOnly() const {
    return failedOnly_->isChecked();
}

// Sets every row to hidden or shown, so turning the filter off brings back the rows it hid.
void TestsDock::ApplyFilter() {
    const bool only = failedOnly_->isChecked();
    for (int row = 0; row < model_.rowCount(); ++row)
        view_->setRowHidden(row, only && !model_.Failed(static_cast<size_t>(row)));
}

void TestsDock::FitRows() {
    // A row as high as a line of text with a little room, not the style's roomier default.
    const int row = view_->fontMetrics().height() + 6;
    // The minimum comes down to the row height too, so that a larger minimum from the style cannot
    // stand in the way of the default set next.
    view_->verticalHeader()->setMinimumSectionSize(row);
    view_->verticalHeader()->setDefaultSectionSize(row);
    // Three cases stay in view however little room the window leaves the dock.
    view_->setMinimumHeight(view_->horizontalHeader()->sizeHint().height() + 3 * row +
                            2 * view_->frameWidth());
}

// With rows of 23 pixels the eight cases take 184; the header, the frame, the margins (2 + 4), the
// spacing (2) and the taller of status and check box are added to that.
QSize TestsDock::sizeHint() const {
    // Room for eight cases where the window has it.
    const int rows = view_->verticalHeader()->defaultSectionSize() * 8 +
                     view_->horizontalHeader()->sizeHint().height() + 2 * view_->frameWidth();
    const QMargins m = layout()->contentsMargins();
    return {QWidget::sizeHint().width(),
            m.top() + m.bottom() + layout()->spacing() +
                std::max(status_->sizeHint().height(), failedOnly_->sizeHint().height()) + rows};
}

void TestsDock::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The model holds its own copy of the palette, so it has to be given the new one for the
    // result colours to follow.
    if (e->type() == QEvent::PaletteChange) model_.SetPalette(palette());
    // The first column keeps the cases' names whole at any text size.
    if (e->type() == QEvent::FontChange) {
        FitRows();
        view_->resizeColumnToContents(0);
    }
}

// The worker uses the mutex, the result list and the stop flag of this object, so it is told to
// stop and waited for before they go.
TestsDock::~TestsDock() {
    stop_ = true;
    Join();
}

void TestsDock::Join() {
    if (worker_.joinable()) worker_.join();
}

void TestsDock::Load(const QString& path) {
    // A call during a run is ignored, not postponed; only FileChanged remembers that a reload is
    // due.
    if (running_) return;
    // The file is marked as known before it is read: a change made meanwhile is seen.
    watch_.Watch(path);
    path_ = path;
    faults_.clear();
    std::vector<classroom::TestCase> cases;
    if (path.isEmpty()) {
        status_->setText(tr("No test file: Project > Open Tests... or a file beside the source "
                            "named like it with .tests.toml"));
    } else if (!QFileInfo::exists(path)) {
        status_->setText(tr("No test file %1").arg(QDir::toNativeSeparators(path)));
    } else {
        // The messages name the file as the dock shows it, without its folder.
        classroom::TestFile file;
        try {
            file = classroom::ParseTestFile(machine::ReadWholeFile(FileSystemName(path)),
                                            FileSystemName(QFileInfo(path).fileName()));
        } catch (const machine::FileError& e) {
            // A file that cannot be read joins the errors a parse reports, so both are shown the
            // same way.
            file.errors.push_back(e.what());
        }
        if (!file.ok()) {
            faults_ = QString::fromStdString(file.ErrorText()).trimmed();
            status_->setText(faults_);
        } else {
            cases = file.cases;
            status_->setText(tr("%1: %n case(s)", nullptr, static_cast<int>(cases.size()))
                                 .arg(QFileInfo(path).fileName()));
        }
    }
    // Reached on every path: with no file, a missing one or one with faults the list is empty,
    // which clears the table and makes Run return false.
    model_.SetCases(std::move(cases));
    view_->resizeColumnToContents(0);
}

// Returns false without touching anything when a run is under way or there are no cases; true
// means the worker has started and Finished will follow through TakeResults.
bool TestsDock::Run(const machine::Machine& image) {
    if (running_ || model_.Cases().empty()) return false;
    // Assigning to a std::thread that is still joinable ends the program, so an earlier worker
    // must be joined first.
    Join();
    image_ = image;
    model_.ClearResults();
    // Cleared before the thread starts, or a Stop from the last run would still be set for this
    // one.
    stop_ = false;
    running_ = true;
    changedDuringRun_ = false;
    taken_ = 0;
    {
        std::lock_guard lock(mutex_);
        arrived_.clear();
        ended_ = false;
    }
    status_->setText(tr("Running %n case(s)...", nullptr, model_.rowCount()));
    // The worker runs on copies and hands each result over through mutex_; the queued
    // call by name carries nothing it built.
    worker_ = std::thread([this, image, cases = model_.Cases()] {
        classroom::CheckCases(image, cases, &stop_, [this](const classroom::CaseResult& r) {
            {
                std::lock_guard lock(mutex_);
                arrived_.push_back(r);
            }
            // The slot is looked up by name at run time: renaming TakeResults without changing
            // this string still compiles, but results no longer arrive.
            QMetaObject::invokeMethod(this, "TakeResults", Qt::QueuedConnection);
        });
        {
            // Set only after CheckCases has returned, so whoever sees ended_ under the lock also
            // finds the last result in arrived_.
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        QMetaObject::invokeMethod(this, "TakeResults", Qt::QueuedConnection);
    });
    return true;
}

void TestsDock::Stop() {
    // Only raises the flag and returns. The run counts as active until TakeResults has seen the
    // worker's end, and Finished is still emitted then.
    stop_ = true;
}

void TestsDock::TakeResults() {
    // A call queued after the one that saw the end finds nothing more to do.
    if (!running_) return;
    std::vector<classroom::CaseResult> results;
    bool ended = false;
    {
        std::lock_guard lock(mutex_);
        // The swap takes all that has arrived and leaves the list empty, so one call may handle
        // several results and a later one none. The model is updated after the lock is released,
        // so the worker does not wait for the table.
        results.swap(arrived_);
        ended = ended_;
    }
    for (classroom::CaseResult& r : results)
        model_.SetResult(taken_++, std::move(r));
    // Taken before any reload below, so Finished reports the size of the list that ran. Cases that
    // a stopped run never reached count in the total but not as passed.
    const int total = model_.rowCount();
    emit Progress(static_cast<int>(taken_), total);
    if (!ended) return;
    Join();
    // Must come before the reload below, since Load returns at once while running_ is set.
    running_ = false;
    int passed = 0;
    for (int i = 0; i < total; ++i)
        if (const auto* r = model_.Result(static_cast<size_t>(i));
            r && r->verdict == classroom::Verdict::Pass)
            ++passed;
    status_->setText(tr("%1 of %2 passed").arg(passed).arg(total));
    if (changedDuringRun_) {
        // The cases that ran are those of the file as it was; the file as it is now is
        // what the next run runs.
        changedDuringRun_ = false;
        // Replaces the cases and drops their results; passed and total keep the finished run's
        // numbers for the message. If the new text has faults, the status keeps the fault text
        // that Load put there.
        Load(path_);
        if (faults_.isEmpty())
            status_->setText(tr("%1 of %2 passed; %3 changed during the run and was read "
                                "again: %n case(s), not run yet",
                                nullptr, model_.rowCount())
                                 .arg(passed)
                                 .arg(total)
                                 .arg(QFileInfo(path_).fileName()));
    }
    emit Finished(passed, total);
}

} // namespace ui
