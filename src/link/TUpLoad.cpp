#include "link/TUpLoad.h"

#include <QMetaObject>

namespace hwlink {

TUpLoad::TUpLoad(PortSession port, UploadFlags& flags, std::string fileName, bool verify,
                 Completion UploadCompleted, QObject* parent)
    : QThread(parent), port_(port), flags_(flags), fileName_(std::move(fileName)), verify_(verify),
      completed_(std::move(UploadCompleted)) {}

TUpLoad::~TUpLoad() {
    Terminate();
    wait();
    const std::lock_guard<std::mutex> ended(ended_);
}

void TUpLoad::Execute() {
    // Held until the worker's last act: whoever takes ended_ afterwards (the completion,
    // the destructor) sees everything the worker did, whatever synchronisation QThread's
    // wait and the event queue do inside.
    const std::lock_guard<std::mutex> ending(ended_);
    UploadReport report = RunUpload(port_, flags_, fileName_, verify_, &terminated_);
    // The report travels in the posted call itself, so the completion reads nothing of
    // this thread, which may be gone by the time it runs. The call is posted to this
    // object, which lives on the creating thread; destroying the object drops it.
    QMetaObject::invokeMethod(
        this,
        [this, report = std::move(report)] {
            { const std::lock_guard<std::mutex> ended(ended_); }
            if (completed_) completed_(report);
        },
        Qt::QueuedConnection);
}

} // namespace hwlink
