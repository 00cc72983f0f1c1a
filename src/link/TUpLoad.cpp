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
    UploadReport report = RunUpload(port_, flags_, fileName_, verify_, &terminated_);
    const std::lock_guard<std::mutex> ending(ended_);
    report_ = std::move(report);
    // Queued to this object, which lives on the creating thread; destroying the object
    // drops the call. The call carries nothing: the report passes through ended_, so the
    // completion reads nothing that this thread wrote outside the lock.
    QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
}

void TUpLoad::Deliver() {
    UploadReport report;
    {
        const std::lock_guard<std::mutex> ended(ended_);
        if (!report_) return;
        report = std::move(*report_);
        report_.reset();
    }
    if (completed_) completed_(report);
}

} // namespace hwlink
