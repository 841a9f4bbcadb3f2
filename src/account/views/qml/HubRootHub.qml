import QtQuick
import Parlio.Account
import Parlio.Hub
import Parlio.Pages

// The main window's hub screen, handed the shared navigation state and its own 2 s trust
// poll, which goes away with it, and the shared meetings store. HubRoot hands it the
// account, the tutorial's model and the update manager.
HubView {
    objectName: "hubPage"
    store: Store
    meetings: MeetingStore
    meetingController: MeetingController
    nav: HubNav
    tour: SidebarTour.shared
    trustPoll: trustPoll

    TrustPoll {
        id: trustPoll
    }
}
