#pragma once
// The upload worker: one thread per press of "Start". It runs the upload over the port
// it was given and, as its last act, posts its report by value to the thread that
// created it (the UI thread), where the completion runs. It never touches a widget,
// never waits for the window, and nothing of it is used once it has ended.

#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "link/Link.h"
#include "link/Upload.h"

namespace hwlink {

class TUpLoad : public QThread {
    Q_OBJECT

  public:
    using Completion = std::function<void(const UploadReport&)>;

    // The port and the file name are taken now, on the creating thread, as the worker's
    // input. The completion runs on the creating thread, unless the worker object has
    // been destroyed first.
    TUpLoad(PortSession port, UploadFlags& flags, std::string fileName, bool verify,
            Completion UploadCompleted, QObject* parent = nullptr);
    // Terminates and joins the thread; a completion not yet run is dropped.
    ~TUpLoad() override;

    // Ends the upload at the next byte, before writing has begun too, and ends its wait
    // for the tick; the board is still restarted. For a window that is going away.
    void Terminate() { terminated_ = true; }

  protected:
    void run() override { Execute(); }

  private:
    void Execute();
    // Runs the completion on the creating thread with the report the worker left.
    Q_INVOKABLE void Deliver();

    PortSession port_;
    UploadFlags& flags_;
    const std::string fileName_;
    const bool verify_;
    const Completion completed_;
    std::atomic<bool> terminated_{false};
    std::mutex ended_;
    std::optional<UploadReport> report_; // guarded by ended_
};

} // namespace hwlink
