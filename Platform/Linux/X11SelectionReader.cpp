#include "X11SelectionReader.h"

#include "X11Atoms.h"

#include "X11EventStream.h"
#include "XcbReply.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace orbel::platform::linuxbackend {

namespace {

std::uint8_t eventType(const xcb_generic_event_t& event) {
    return event.response_type & 0x7f;
}

} // namespace

X11SelectionReader::X11SelectionReader() : X11SelectionReader("CLIPBOARD", Limits{}) {}

X11SelectionReader::X11SelectionReader(QString selection, Limits limits)
    : m_selectionName(std::move(selection)), m_limits(limits) {}

X11SelectionReader::~X11SelectionReader() {
    disconnect();
}

bool X11SelectionReader::connect() {
    if (m_connection && !xcb_connection_has_error(m_connection))
        return true;
    disconnect();
    xcb_window_t root = 0;
    xcb_connection_t* connection = X11EventStream::connectToDisplay(root);
    if (!connection)
        return false;
    m_connection = connection;
    m_window = xcb_generate_id(connection);
    // Property changes tell when each piece of a large transfer has arrived.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    m_selection = atom(m_selectionName.toLatin1().constData());
    m_property = atom("ORBEL_SELECTION_DATA");
    m_spareProperty = atom("ORBEL_SELECTION_DATA_2");
    m_targets = atom("TARGETS");
    m_incr = atom("INCR");
    return true;
}

void X11SelectionReader::disconnect() {
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

xcb_atom_t X11SelectionReader::atom(const char* name) {
    return internAtom(m_connection, name);
}

QString X11SelectionReader::atomName(xcb_atom_t atom) {
    XcbReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr), &std::free);
    if (!reply)
        return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                               xcb_get_atom_name_name_length(reply.get()));
}

xcb_generic_event_t*
X11SelectionReader::waitFor(const std::function<bool(const xcb_generic_event_t&)>& accept) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + (m_ownerAnswered ? m_limits.patienceOnceAnswered : m_limits.patience);
    xcb_flush(m_connection);
    while (true) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if (accept(*event))
                return event;
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection))
            return nullptr;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            m_timedOut = true;
            return nullptr;
        }
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&fd, 1, int(left.count()));
    }
}

QByteArray X11SelectionReader::convert(xcb_atom_t target, bool& ok, qint64 budget, qint64 announcedLimit,
                                       bool* tooLarge) {
    ok = false;
    xcb_delete_property(m_connection, m_window, m_property);
    xcb_convert_selection(m_connection, m_window, m_selection, target, m_property, XCB_CURRENT_TIME);
    // An answer to an earlier request that came too late names another target.
    XcbReply<xcb_generic_event_t> notify(waitFor([this, target](const xcb_generic_event_t& event) {
                                             if (eventType(event) != XCB_SELECTION_NOTIFY)
                                                 return false;
                                             const auto& notify =
                                                 reinterpret_cast<const xcb_selection_notify_event_t&>(event);
                                             return notify.requestor == m_window && notify.target == target;
                                         }),
                                         &std::free);
    if (!notify || reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property == XCB_ATOM_NONE)
        return {};

    const auto takeProperty = [this](xcb_atom_t& type) -> std::optional<QByteArray> {
        XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 1, m_window, m_property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                                   nullptr),
            &std::free);
        if (!reply)
            return std::nullopt;
        type = reply->type;
        const int bytes = xcb_get_property_value_length(reply.get());
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), bytes);
    };

    xcb_atom_t type = XCB_ATOM_NONE;
    const auto first = takeProperty(type);
    if (!first)
        return {};
    if (type != m_incr) {
        if (first->size() > budget)
            return {};
        ok = true;
        return *first;
    }

    // Deleting the property (done by the read) asks for the next piece; an empty piece ends it.
    // The owner's announced size (a lower bound) is taken at once, so that the data is not
    // copied again and again as it grows.
    QByteArray data;
    if (first->size() >= qsizetype(sizeof(std::uint32_t))) {
        const auto announced = *reinterpret_cast<const std::uint32_t*>(first->constData());
        if (announcedLimit >= 0 && announced > announcedLimit && tooLarge) {
            // Not led on: the property is left as it is, so the owner is never asked for a piece
            // (it gives up on its own), and later conversions use the other property. Our window
            // stays: an owner writing to a window that is gone could be ended by the error.
            *tooLarge = true;
            std::swap(m_property, m_spareProperty);
            return {};
        }
        data.reserve(qsizetype(std::min<qint64>(announced, budget)));
    }
    bool overBudget = false;
    while (true) {
        XcbReply<xcb_generic_event_t> piece(
            waitFor([this](const xcb_generic_event_t& event) {
                if (eventType(event) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                return notify.window == m_window && notify.atom == m_property &&
                       notify.state == XCB_PROPERTY_NEW_VALUE;
            }),
            &std::free);
        if (!piece)
            return {};
        const auto bytes = takeProperty(type);
        if (!bytes)
            return {};
        if (bytes->isEmpty())
            break;
        // The owner is led to the end even when the data is too large, so it is not left waiting.
        if (!overBudget && data.size() + bytes->size() <= budget)
            data += *bytes;
        else {
            overBudget = true;
            data.clear();
        }
    }
    ok = !overBudget;
    return ok ? data : QByteArray();
}

X11SelectionReader::Reading X11SelectionReader::read(const Choose& choose) {
    Reading reading;
    if (!connect())
        return reading;
    m_timedOut = false;
    m_ownerAnswered = false;
    bool ok = false;
    const QByteArray targetList = convert(m_targets, ok, 64 * 1024);
    if (!ok)
        return reading;
    m_ownerAnswered = true;
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(targetList.constData());
    const qsizetype count = targetList.size() / qsizetype(sizeof(xcb_atom_t));

    QList<xcb_atom_t> offered;
    QStringList names;
    for (qsizetype i = 0; i < count; ++i) {
        if (offered.contains(atoms[i]))
            continue;
        offered << atoms[i];
        names << atomName(atoms[i]);
    }
    const QStringList chosen = choose(names);

    // Each chosen target's data, in the owner's order; those announced too large wait until it
    // is known whether anything else is read.
    QList<std::optional<QByteArray>> data(offered.size());
    QList<qsizetype> tooLarge;
    qint64 total = 0;
    const auto readTarget = [&](qsizetype i, bool mayPutOff) {
        const qint64 budget = std::min(m_limits.maxTargetBytes, m_limits.maxTotalBytes - total);
        if (budget <= 0)
            return;
        bool large = false;
        QByteArray bytes =
            convert(offered[i], ok, budget, mayPutOff ? m_limits.maxLoneTargetBytes : -1, &large);
        if (large) {
            tooLarge << i;
            return;
        }
        if (!ok)
            return;
        total += bytes.size();
        data[i] = std::move(bytes);
    };
    for (qsizetype i = 0; i < offered.size(); ++i) {
        if (!names[i].isEmpty() && chosen.contains(names[i]))
            readTarget(i, true);
        // Half of what an owner offers could leave out its markers (a password's, say).
        if (m_timedOut)
            return {};
    }
    const bool readSomething =
        std::any_of(data.begin(), data.end(), [](const auto& bytes) { return bool(bytes); });
    for (qsizetype i : tooLarge) {
        if (!readSomething) {
            reading.tooLarge << names[i];
            continue;
        }
        readTarget(i, false);
        if (m_timedOut)
            return {};
    }
    for (qsizetype i = 0; i < offered.size(); ++i) {
        if (data[i])
            reading.targets.append({names[i], std::move(*data[i])});
    }
    return reading;
}

} // namespace orbel::platform::linuxbackend
