#include "link/TUpLoad.h"

#include <QMetaObject>

namespace hwlink {

TUpLoad::TUpLoad(Link& link, UploadFlags& flags, std::string fileName, bool verify,
                 Completion UploadCompleted, QObject* parent)
    : QThread(parent), link_(link), flags_(flags), fileName_(std::move(fileName)), verify_(verify),
      completed_(std::move(UploadCompleted)) {}

TUpLoad::~TUpLoad() {
    Terminate();
    Abandon();
    wait();
}

void TUpLoad::Abandon() {
    {
        std::lock_guard<std::mutex> guard(syncMutex_);
        abandoned_ = true;
    }
    syncDone_.notify_all();
}

void TUpLoad::Execute() {
    const UploadReport report = RunUpload(link_, flags_, fileName_, verify_, &terminated_);
    Synchronize([this, &report] {
        if (completed_) completed_(report);
    });
}

void TUpLoad::Synchronize(const std::function<void()>& fn) {
    std::unique_lock<std::mutex> guard(syncMutex_);
    if (abandoned_) return;
    delivered_ = false;
    // Posted to this object, which lives on the creating thread: if the object is
    // destroyed first, the call is dropped with it (and the destructor has abandoned).
    QMetaObject::invokeMethod(
        this,
        [this, &fn] {
            {
                std::lock_guard<std::mutex> check(syncMutex_);
                if (abandoned_) return;
            }
            fn(); // without the lock: the completion may do anything the UI thread can
            {
                std::lock_guard<std::mutex> done(syncMutex_);
                delivered_ = true;
            }
            syncDone_.notify_all();
        },
        Qt::QueuedConnection);
    syncDone_.wait(guard, [this] { return delivered_ || abandoned_; });
}

} // namespace hwlink
