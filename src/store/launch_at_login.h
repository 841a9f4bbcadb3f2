#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace platform {
class InstallLocation;
class LoginItem;
} // namespace platform

// Whether Parlio starts when the user logs in. Publishes the registration as last read and
// the message of the last failed change, for the toggle of the settings.
class LaunchAtLogin : public QObject {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };
    Q_ENUM(Status)

    LaunchAtLogin(platform::InstallLocation &location, platform::LoginItem &item, QObject *parent = nullptr);

    static LaunchAtLogin &shared();
    // Replaces the shared instance (tests, screen generator); nullptr forgets it.
    static void install(std::unique_ptr<LaunchAtLogin> instance);

    static QString notInstalledMessage();
    static QString refusedMessage();
    // The flag, on the standard settings store, that the one automatic registration ran.
    static QString defaultAppliedKey() { return QStringLiteral("launchAtLoginDefaultApplied"); }

    Status status() const { return status_; }
    // Empty when the last change went through.
    QString error() const { return error_; }

    Q_INVOKABLE void set(bool on);
    Q_INVOKABLE void refresh();
    // Registers the login item once per installation, at its first start from an installed
    // location. `testing` is accepted for the callers' sake and changes nothing.
    void applyDefaultIfNeeded(bool testing);

Q_SIGNALS:
    void statusChanged();
    void errorChanged();

private:
    void setStatus(Status status);
    void setError(const QString &error);

    platform::InstallLocation &location_;
    platform::LoginItem &item_;
    Status status_ = Status::notRegistered;
    QString error_;
};
