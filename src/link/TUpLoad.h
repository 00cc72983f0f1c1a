#pragma once
// The upload worker: one thread per press of "Start". It runs the upload over the link
// and, as its last act, has the completion run on the thread that created it (the UI
// thread) while it waits. It never touches a widget.

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "link/Link.h"
#include "link/Upload.h"

namespace hwlink {

class TUpLoad : public QThread {
    Q_OBJECT

  public:
    using Completion = std::function<void(const UploadReport&)>;

    // The file name is taken now, on the creating thread, as the worker's input.
    TUpLoad(Link& link, UploadFlags& flags, std::string fileName, bool verify,
            Completion UploadCompleted, QObject* parent = nullptr);
    // Terminates, abandons the completion and joins the thread.
    ~TUpLoad() override;

    // Ends the upload at the next byte, before writing has begun too, and ends its wait
    // for the tick; the board is still restarted. For a window that is going away.
    void Terminate() { terminated_ = true; }

    // From now on the completion does not run; a worker waiting for it goes on at once.
    // The creating thread calls this before it waits for a worker that may be blocked
    // in its synchronised call, which would otherwise never be delivered.
    void Abandon();

  protected:
    void run() override { Execute(); }

  private:
    void Execute();
    // Runs fn on the creating thread and waits until it has run or was abandoned.
    void Synchronize(const std::function<void()>& fn);

    Link& link_;
    UploadFlags& flags_;
    const std::string fileName_;
    const bool verify_;
    Completion completed_;
    std::atomic<bool> terminated_{false};

    std::mutex syncMutex_;
    std::condition_variable syncDone_;
    bool abandoned_ = false;
    bool delivered_ = false;
};

} // namespace hwlink
