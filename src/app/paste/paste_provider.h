#pragma once

#include <QMimeData>

#include <functional>

// The clipboard item of one paste. It holds the text but hands it out only when an
// application asks, and counts each read, so that Parlio knows when the target has really
// taken the text and the user's own clipboard can come back.
class PasteProvider final : public QMimeData {
    Q_OBJECT
public:
    explicit PasteProvider(QString text);

    int reads() const { return reads_; }
    // Called after each read, on the main thread.
    void setOnRead(std::function<void()> onRead) { onRead_ = std::move(onRead); }

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QString text_;
    mutable int reads_ = 0;
    std::function<void()> onRead_;
};
