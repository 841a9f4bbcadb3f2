/*
 * Routes every Qt log message of the "parlio.audio" category into a static list that tests read
 * back, and hands every other message to the handler that was installed before. It also writes the
 * local-transcription preference and makes silent WAV takes.
 */
#include "chain_fixture.h"

#include "../relay/audio_files.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <QMutex>

namespace {

QStringList &captured()
{
    static QStringList lines;
    return lines;
}

QtMessageHandler previous = nullptr;

void keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "parlio.audio")
        captured() << message;
    else if (previous)
        previous(type, context, message);
}

} // namespace

ChainFixture::ChainFixture()
{
    captured().clear();
    // The handler being replaced is kept, so the destructor can put it back and messages outside
    // "parlio.audio" still reach it.
    previous = qInstallMessageHandler(keep);
}

ChainFixture::~ChainFixture()
{
    qInstallMessageHandler(previous);
}

void ChainFixture::setLocalTranscription(bool on)
{
    Prefs::d().setValue(QStringLiteral("localTranscription"), on);
}

QString ChainFixture::take(double seconds, const QString &name)
{
    // The length is seconds × 16000, so take(2.5) writes 40000.
    return test_audio::writeWav(name, static_cast<qsizetype>(seconds * 16000));
}

QStringList ChainFixture::logLines()
{
    return captured();
}
