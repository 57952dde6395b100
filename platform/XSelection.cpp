/*
 * Reads the X11 CLIPBOARD selection over a connection of its own, apart from Qt's. Connect opens
 * the display, makes a hidden 1x1 input-only window that receives property changes, and interns
 * the atoms it needs. Convert asks the owner to convert the selection into a property of that
 * window, waits for SelectionNotify, then reads and deletes the property, following the INCR
 * protocol for answers sent in parts; every wait is bounded by one deadline. A wait that fails or
 * an answer that is too large drops the connection, and the next call reconnects. Targets and
 * Fetch are thin wrappers over Convert; without XCB every call reports Unreadable.
 */
#include "platform/XSelection.h"

#include <QDeadlineTimer>
#include <QGuiApplication>

#ifdef VC_HAVE_XCB
#include <poll.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>
#endif

namespace platform {

#ifdef VC_HAVE_XCB

namespace {

// Owns one reply that xcb allocated and frees it with free when the scope ends; it cannot be
// copied, so a reply is never freed twice.
template <typename T>
struct Reply {
    T* p = nullptr;
    explicit Reply(T* r) : p(r) {}
    ~Reply() { std::free(p); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// The next event, or null once the deadline has passed or the connection broke (events that
// keep coming do not hold the deadline off).
xcb_generic_event_t* WaitEvent(xcb_connection_t* c, const QDeadlineTimer& deadline)
{
    for (;;) {
        if (deadline.hasExpired()) return nullptr;
        if (xcb_generic_event_t* e = xcb_poll_for_event(c)) return e;
        if (xcb_connection_has_error(c)) return nullptr;
        const qint64 left = deadline.remainingTime();
        // A deadline that never expires gives -1 here, which lets poll below wait with no timeout
        // until the socket is readable.
        if (left == 0) return nullptr;
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        // A poll interrupted by a signal simply loops; any other poll error ends the wait like a
        // broken connection.
        if (::poll(&p, 1, int(left)) < 0 && errno != EINTR) return nullptr;
    }
}

}  // namespace

struct XSelection::Conn {
    xcb_connection_t* c = nullptr;
    xcb_window_t win = XCB_NONE;
    xcb_atom_t clipboard = XCB_NONE, incr = XCB_NONE, prop = XCB_NONE;
    ~Conn()
    {
        if (c) xcb_disconnect(c);
    }
    xcb_atom_t Atom(const QByteArray& name) const
    {
        Reply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr));
        return r ? r->atom : XCB_NONE;
    }
};

std::unique_ptr<XSelection> XSelection::Open()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto k = Connect();
    if (!k) return nullptr;
    return std::unique_ptr<XSelection>(new XSelection(std::move(k)));
}

std::unique_ptr<XSelection::Conn> XSelection::Connect()
{
    auto k = std::make_unique<XSelection::Conn>();
    int screenNumber = 0;
    // A null display name means $DISPLAY; screenNumber receives that display's default screen,
    // whose root becomes the window's parent below.
    k->c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even on failure; returning here destroys the Conn,
    // whose destructor disconnects it.
    if (xcb_connection_has_error(k->c)) return nullptr;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(k->c));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return nullptr;
    k->win = xcb_generate_id(k->c);
    // Property-change events are what announce each part of an INCR transfer to the window.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(k->c, XCB_COPY_FROM_PARENT, k->win, it.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    k->clipboard = k->Atom("CLIPBOARD");
    k->incr = k->Atom("INCR");
    k->prop = k->Atom("VC_SELECTION");
    if (!k->clipboard || !k->incr || !k->prop || xcb_connection_has_error(k->c)) return nullptr;
    return k;
}

XSelection::XSelection(std::unique_ptr<Conn> c) : m_conn(std::move(c)) {}
XSelection::~XSelection() = default;

XSelection::Status XSelection::Convert(const QString& target, QByteArray& out, QByteArray& type,
                                       const QDeadlineTimer& deadline, qint64 maxBytes)
{
    out.clear();
    type.clear();
    // Dropping it instead of reusing it keeps events and replies of an abandoned transfer from
    // being taken for the answer to a new request.
    if (!m_conn) m_conn = Connect();  // a connection left mid-request is dropped, not reused
    if (!m_conn) return Status::Unreadable;
    Conn& k = *m_conn;
    xcb_connection_t* c = k.c;
    {
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, k.clipboard), nullptr));
        if (!owner) {
            m_conn.reset();
            return Status::Unreadable;
        }
        // No owner is an answer, not a failure, so the connection stays open.
        if (owner->owner == XCB_NONE) return Status::NoOwner;
    }
    const xcb_atom_t want = k.Atom(target.toLatin1());
    if (!want) return Status::Unreadable;
    // Removes any value left from an earlier request, so only the owner's new write can fill the
    // property.
    xcb_delete_property(c, k.win, k.prop);
    xcb_convert_selection(c, k.win, k.clipboard, want, k.prop, XCB_CURRENT_TIME);
    xcb_flush(c);

    auto giveUp = [this](Status s) {
        m_conn.reset();
        return s;
    };
    xcb_atom_t answered = XCB_NONE;
    for (;;) {
        xcb_generic_event_t* e = WaitEvent(c, deadline);
        if (!e) return giveUp(Status::Unreadable);
        bool done = false;
        // The mask strips the high bit the server sets on events sent by another client, which is
        // how selection owners send SelectionNotify.
        if ((e->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
            const auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
            // Events for other windows or selections are discarded and the wait goes on under the
            // same deadline.
            if (n->requestor == k.win && n->selection == k.clipboard) {
                answered = n->property;
                done = true;
            }
        }
        std::free(e);
        if (done) break;
    }
    if (answered == XCB_NONE) return Status::Unreadable;  // the owner cannot give this target

    // Reading is counted in 32-bit units: for maxBytes 65536 this asks for 16385 units, so a
    // single value of up to 65540 bytes is read whole and anything longer leaves bytes_after above
    // zero.
    const uint32_t longs = uint32_t(std::min<qint64>(maxBytes / 4 + 1, 0x3fffffff));
    // Reads and deletes the property: its type, and false when it is over maxBytes.
    auto take = [&](QByteArray& chunk, xcb_atom_t& t) {
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
            c, xcb_get_property(c, 1, k.win, k.prop, XCB_GET_PROPERTY_TYPE_ANY, 0, longs), nullptr));
        chunk.clear();
        t = XCB_NONE;
        if (!r) return false;
        t = r->type;
        if (r->bytes_after > 0) return false;
        const int n = xcb_get_property_value_length(r.p);
        chunk = QByteArray(static_cast<const char*>(xcb_get_property_value(r.p)), n);
        return true;
    };
    xcb_atom_t t = XCB_NONE;
    // A failed read on a live connection can only be the size limit, so it is reported as
    // TooLarge.
    if (!take(out, t)) return giveUp(xcb_connection_has_error(c) ? Status::Unreadable : Status::TooLarge);
    if (t == k.incr) {
        // A large answer comes in parts: each is a new value of the property, which we delete
        // to ask for the next; an empty part ends it. All of them come by the one deadline.
        out.clear();
        xcb_flush(c);
        for (;;) {
            xcb_generic_event_t* e = WaitEvent(c, deadline);
            if (!e) return giveUp(Status::Unreadable);
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            const bool part = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && p->window == k.win &&
                              p->atom == k.prop && p->state == XCB_PROPERTY_NEW_VALUE;
            std::free(e);
            if (!part) continue;
            QByteArray chunk;
            if (!take(chunk, t)) return giveUp(xcb_connection_has_error(c) ? Status::Unreadable : Status::TooLarge);
            xcb_flush(c);
            if (chunk.isEmpty()) break;
            // Here the limit is applied exactly to the bytes collected so far, unlike the
            // unit-rounded limit of a single read.
            if (out.size() + chunk.size() > maxBytes) return giveUp(Status::TooLarge);
            out += chunk;
        }
    }
    // After an INCR transfer t is the type of the last, empty part, which carries the data's type;
    // when the name lookup fails, type stays empty.
    Reply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, t), nullptr));
    if (name) type = QByteArray(xcb_get_atom_name_name(name.p), xcb_get_atom_name_name_length(name.p));
    return Status::Ok;
}

XSelection::Status XSelection::Targets(QStringList& out, const QDeadlineTimer& deadline)
{
    out.clear();
    QByteArray data, type;
    // TARGETS answers with a list of 32-bit atoms; 64 KiB holds about 16000 of them.
    const Status s = Convert(QStringLiteral("TARGETS"), data, type, deadline, 64 * 1024);
    if (s != Status::Ok) return s;
    if (!m_conn) return Status::Unreadable;
    xcb_connection_t* c = m_conn->c;
    // Whole atoms only: a trailing part shorter than one atom is ignored.
    std::vector<xcb_atom_t> atoms(size_t(data.size()) / sizeof(xcb_atom_t));
    std::memcpy(atoms.data(), data.constData(), atoms.size() * sizeof(xcb_atom_t));
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    // All name requests are sent before any reply is read, so the lookups share one round trip
    // instead of one each.
    for (xcb_atom_t a : atoms)
        if (a != XCB_NONE) cookies.push_back(xcb_get_atom_name(c, a));
    for (const auto& cookie : cookies) {
        Reply<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(c, cookie, nullptr));
        if (r)
            out << QString::fromLatin1(xcb_get_atom_name_name(r.p), xcb_get_atom_name_name_length(r.p));
    }
    return Status::Ok;
}

XSelection::Status XSelection::Fetch(const QString& target, QByteArray& out, const QDeadlineTimer& deadline,
                                     qint64 maxBytes)
{
    QByteArray type;
    return Convert(target, out, type, deadline, maxBytes);
}

#else  // no X11 here

// Without XCB Open never gives an object, and every request reports Unreadable with its output
// cleared.
struct XSelection::Conn {};
std::unique_ptr<XSelection::Conn> XSelection::Connect() { return nullptr; }
std::unique_ptr<XSelection> XSelection::Open() { return nullptr; }
XSelection::XSelection(std::unique_ptr<Conn> c) : m_conn(std::move(c)) {}
XSelection::~XSelection() = default;
XSelection::Status XSelection::Convert(const QString&, QByteArray&, QByteArray&, const QDeadlineTimer&, qint64)
{
    return Status::Unreadable;
}
XSelection::Status XSelection::Targets(QStringList& out, const QDeadlineTimer&)
{
    out.clear();
    return Status::Unreadable;
}
XSelection::Status XSelection::Fetch(const QString&, QByteArray& out, const QDeadlineTimer&, qint64)
{
    out.clear();
    return Status::Unreadable;
}

#endif

}  // namespace platform
