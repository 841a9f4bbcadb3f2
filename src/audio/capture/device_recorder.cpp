#include "audio/capture/device_recorder.h"

#include "platform/m4a_writer.h"
#include "platform/rate_converter.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace audio {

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
    int fileRate, bool keepPCM, platform::M4aWriter::Layout layout)
{
    std::unique_ptr<DeviceRecorder> recorder(new DeviceRecorder(fileRate, keepPCM));
    recorder->input_ = recorder->openInput(device);
    std::unique_ptr<platform::M4aWriter> file
        = recorder->input_ ? platform::M4aWriter::create(path, fileRate, 1, 0, layout) : nullptr;
    if (!file) {
        // No file of an earlier take is left under the name of one that did not start.
        recorder->stop();
        QFile::remove(path);
        return nullptr;
    }
    recorder->attach(std::move(file));
    return recorder;
}

void DeviceRecorder::attach(std::unique_ptr<platform::M4aWriter> file)
{
    std::lock_guard guard(lock_);
    file_ = std::move(file);
    for (const MonoBlock &block : early_)
        writeLocked(block);
    early_.clear();
    early_.shrink_to_fit();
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

void DeviceRecorder::stop()
{
    if (input_) {
        input_->stop();
        input_.reset();
    }
    std::lock_guard guard(lock_);
    stopped_ = true;
    early_.clear();
    if (file_ && converter_) {
        // The end of the stream still sits in the converter's filter.
        converted_.clear();
        if (converter_->flush(converted_) && !converted_.empty()) {
            file_->write(converted_.data(), qsizetype(converted_.size()));
            if (keepPCM_)
                pcm_.insert(pcm_.end(), converted_.begin(), converted_.end());
        }
    }
    if (file_) {
        file_->finish();
        file_.reset();
    }
    converter_.reset();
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
    if (file_)
        writeLocked(block);
    else if (!stopped_)
        early_.push_back(block);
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
    file_->write(out->data(), qsizetype(out->size()));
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
