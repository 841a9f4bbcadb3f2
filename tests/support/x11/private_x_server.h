#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace test_x11 {

// An X server of the test's own (Xvfb, one 1600 × 1200 screen, no TCP), on a display number
// the server picks, which the test may kill. `arguments` are added to the server's own, for
// example "-auth <file>" for a server that lets in only the holders of a cookie.
class PrivateXServer {
public:
    explicit PrivateXServer(const QStringList &arguments = {});
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    // ":<n>"; empty when the server did not start.
    QString display() const { return display_; }
    // What the server printed when it did not start.
    QString said() const { return said_; }
    void kill();

private:
    QProcess server_;
    QString display_;
    QString said_;
};

} // namespace test_x11
