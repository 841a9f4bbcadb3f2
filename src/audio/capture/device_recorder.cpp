#include "audio/capture/device_recorder.h"

#include "audio/audio_log.h"
#include "audio/capture/serial_worker.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"
#include "platform/private_file.h"
#include "platform/rate_converter.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <condition_variable>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audio {

namespace {

// Where every recorder's file is made, one after another in the order asked: a take given up
// while its file was still being made has that file deleted before the next take's file of
// the same name is made. Never ended: a job may still run while the program exits.
SerialWorker &fileWorker()
{
    static auto *worker = new SerialWorker("parlio-fichiers");
    return *worker;
}

// Room the file must find on its disk before the take counts as started: the first seconds
// of a take (about 8 s at the file's 64 kbit/s).
constexpr off_t roomAtStart = 64 * 1024;

// Whether the file can be made at `path` and its disk takes the start of a take. The encoder
// is made later, on the files' worker; this costs the caller a few system calls and leaves an
// empty private file there, which the encoder's file replaces. Whatever stood at `path` goes,
// a link never followed, as the encoder's file would replace it; a folder stays, and fails.
bool canMakeFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    if (::lstat(name.constData(), &info) == 0 && !S_ISDIR(info.st_mode))
        ::unlink(name.constData());
    const int fd = platform::openPrivateForWriting(path, false);
    if (fd < 0)
        return false;
    // Reserved, then given back: only whether the disk has the room counts here.
    const bool room = ::posix_fallocate(fd, 0, roomAtStart) == 0;
    const bool emptied = ::ftruncate(fd, 0) == 0;
    ::close(fd);
    if (!room || !emptied)
        ::unlink(name.constData());
    return room && emptied;
}

} // namespace

struct DeviceRecorder::FileOrder {
    std::mutex lock;
    std::condition_variable made;
    DeviceRecorder *owner = nullptr; // null once the recorder gave the file up
    bool finished = false; // the job has run
};

DeviceRecorder::DeviceRecorder(int fileRate, bool keepPCM)
    : keepPCM_(keepPCM)
    , fileRate_(fileRate)
{
}

DeviceRecorder::~DeviceRecorder()
{
    stop();
}

std::unique_ptr<DeviceRecorder> DeviceRecorder::create(std::optional<quint32> device, const QString &path,
    int fileRate, bool keepPCM, platform::M4aWriter::Layout layout, FileMaker makeFile)
{
    std::unique_ptr<DeviceRecorder> recorder(new DeviceRecorder(fileRate, keepPCM));
    recorder->path_ = path;
    recorder->input_ = recorder->openInput(device);
    if (!recorder->input_) {
        // No file of an earlier take is left under the name of one that did not start.
        recorder->stop();
        QFile::remove(path);
        return nullptr;
    }
    // A file that cannot be made (a folder in its place, a folder closed to us, a full disk)
    // fails the recorder now, so that the caller moves on rather than recording nowhere.
    if (!canMakeFile(path)) {
        qCWarning(audioLog).noquote()
            << QStringLiteral("Parlio : impossible de créer %1").arg(platform::folders::knownPath(path));
        recorder->stop();
        return nullptr;
    }
    recorder->orderFile(path, layout, std::move(makeFile));
    return recorder;
}

void DeviceRecorder::orderFile(const QString &path, platform::M4aWriter::Layout layout, FileMaker makeFile)
{
    if (!makeFile) {
        makeFile = [](const QString &to, int rate, platform::M4aWriter::Layout as) {
            return platform::M4aWriter::create(to, rate, 1, 0, as);
        };
    }
    order_ = std::make_shared<FileOrder>();
    order_->owner = this;
    fileWorker().post([order = order_, path, layout, makeFile = std::move(makeFile), rate = fileRate_] {
        std::unique_ptr<platform::M4aWriter> file = makeFile(path, rate, layout);
        std::lock_guard guard(order->lock);
        if (order->owner) {
            if (!file)
                qCWarning(audioLog).noquote() << QStringLiteral("Parlio : impossible de créer %1")
                                                     .arg(platform::folders::knownPath(path));
            order->owner->attach(std::move(file));
        } else if (file) {
            // The take was given up while its file was made: nothing of it stays.
            file.reset();
            QFile::remove(path);
        }
        order->finished = true;
        order->made.notify_all();
    });
}

void DeviceRecorder::attach(std::unique_ptr<platform::M4aWriter> file)
{
    std::lock_guard guard(lock_);
    file_ = std::move(file);
    if (file_ && !unwritten_.empty())
        file_->write(unwritten_.data(), qsizetype(unwritten_.size()));
    fileFailed_ = !file_;
    unwritten_.clear();
    unwritten_.shrink_to_fit();
}

bool DeviceRecorder::hasFile() const
{
    std::lock_guard guard(lock_);
    return file_ != nullptr;
}

std::unique_ptr<DeviceInput> DeviceRecorder::openInput(std::optional<quint32> device)
{
    // The input is stopped (and its worker drained) before this recorder goes away.
    return DeviceInput::open(device, [this](const MonoBlock &block) { write(block); });
}

float DeviceRecorder::level() const
{
    std::lock_guard guard(lock_);
    return level_;
}

bool DeviceRecorder::gotData() const
{
    std::lock_guard guard(lock_);
    return gotData_;
}

int DeviceRecorder::blocks() const
{
    std::lock_guard guard(lock_);
    return blocks_;
}

std::vector<float> DeviceRecorder::pcm(qint64 from, qint64 to) const
{
    std::lock_guard guard(lock_);
    const qint64 low = std::max<qint64>(from, 0);
    const qint64 high = std::min<qint64>(to, qint64(pcm_.size()));
    if (low >= high)
        return {};
    return std::vector<float>(pcm_.begin() + low, pcm_.begin() + high);
}

qint64 DeviceRecorder::pcmCount() const
{
    std::lock_guard guard(lock_);
    return qint64(pcm_.size());
}

void DeviceRecorder::stopInput()
{
    if (input_) {
        input_->stop();
        input_.reset();
    }
}

void DeviceRecorder::stop()
{
    stopInput();
    if (order_) {
        // A take shorter than the making of its file waits for the rest of it here.
        std::unique_lock guard(order_->lock);
        order_->made.wait(guard, [this] { return order_->finished || order_->owner != this; });
    }
    std::lock_guard guard(lock_);
    stopped_ = true;
    if (converter_) {
        // The end of the stream still sits in the converter's filter.
        converted_.clear();
        if (converter_->flush(converted_) && !converted_.empty()) {
            if (file_)
                file_->write(converted_.data(), qsizetype(converted_.size()));
            if (keepPCM_)
                pcm_.insert(pcm_.end(), converted_.begin(), converted_.end());
        }
    }
    if (file_) {
        file_->finish();
        file_.reset();
    }
    unwritten_.clear();
    converter_.reset();
}

void DeviceRecorder::discard()
{
    stopInput();
    bool made = true;
    if (order_) {
        std::lock_guard guard(order_->lock);
        order_->owner = nullptr;
        made = order_->finished;
    }
    {
        std::lock_guard guard(lock_);
        stopped_ = true;
        file_.reset();
        unwritten_.clear();
        converter_.reset();
    }
    // A file still being made is deleted by its job.
    if (made)
        QFile::remove(path_);
}

bool DeviceRecorder::switchTo(std::optional<quint32> device)
{
    if (input_) {
        input_->stop();
        input_.reset();
    }
    input_ = openInput(device);
    return input_ != nullptr;
}

float DeviceRecorder::levelOf(const std::vector<float> &samples)
{
    return levelOf(std::span<const float>(samples));
}

float DeviceRecorder::levelOf(std::span<const float> samples)
{
    if (samples.empty())
        return 0;
    double sum = 0;
    for (const float sample : samples)
        sum += double(sample) * double(sample);
    const double rms = std::sqrt(sum / double(samples.size()));
    const double decibels = 20 * std::log10(std::max(rms, 0.0000001));
    return float(std::clamp((decibels + 50) / 50, 0.0, 1.0));
}

void DeviceRecorder::write(const MonoBlock &block)
{
    if (block.samples.empty() || block.rate <= 0)
        return;
    std::lock_guard guard(lock_);
    gotData_ = true;
    ++blocks_;
    level_ = levelOf(block.samples);
    if (!stopped_)
        writeLocked(block);
}

void DeviceRecorder::writeLocked(const MonoBlock &block)
{
    const std::vector<float> *out = &block.samples;
    if (block.rate != fileRate_) {
        if (!converter_ || converter_->fromRate() != block.rate)
            converter_ = platform::RateConverter::create(block.rate, fileRate_);
        converted_.clear();
        if (!converter_
            || !converter_->convert(block.samples.data(), qsizetype(block.samples.size()), converted_))
            return; // a block that cannot be converted is dropped; level and count still moved
        out = &converted_;
    }
    if (out->empty())
        return;
    if (file_)
        file_->write(out->data(), qsizetype(out->size()));
    else if (!fileFailed_)
        unwritten_.insert(unwritten_.end(), out->begin(), out->end());
    if (keepPCM_)
        pcm_.insert(pcm_.end(), out->begin(), out->end());
}

int DeviceRecorder::loudest(const std::vector<float> &values)
{
    if (values.size() < 2)
        return 0;
    return int(std::max_element(values.begin(), values.end()) - values.begin());
}

} // namespace audio
