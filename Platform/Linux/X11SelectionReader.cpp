#include "X11SelectionReader.h"

#include "X11Atoms.h"

#include "X11EventStream.h"
#include "XcbReply.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace orbel::platform::linuxbackend {

struct X11SelectionReader::Request {
    int generation = 0;
    xcb_window_t window = 0;
    xcb_atom_t earlyTarget = XCB_ATOM_NONE;
    xcb_window_t earlyWindow = 0;
};

namespace {

std::uint8_t eventType(const xcb_generic_event_t& event) {
    return event.response_type & 0x7f;
}

// The window an answer of the selection protocol is about; 0 for other events.
xcb_window_t answerWindow(const xcb_generic_event_t& event) {
    if (eventType(event) == XCB_SELECTION_NOTIFY)
        return reinterpret_cast<const xcb_selection_notify_event_t&>(event).requestor;
    if (eventType(event) == XCB_PROPERTY_NOTIFY)
        return reinterpret_cast<const xcb_property_notify_event_t&>(event).window;
    return 0;
}

bool isAnswer(const xcb_generic_event_t& event, xcb_window_t window, xcb_atom_t target, xcb_atom_t property) {
    if (eventType(event) != XCB_SELECTION_NOTIFY)
        return false;
    const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
    // A refusal names no property.
    return notify.requestor == window && notify.target == target &&
           (notify.property == property || notify.property == XCB_ATOM_NONE);
}

bool isPropertyChange(const xcb_generic_event_t& event, xcb_window_t window, xcb_atom_t property) {
    if (eventType(event) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    return notify.window == window && notify.atom == property;
}

} // namespace

X11SelectionReader::X11SelectionReader(QString selection, Limits limits)
    : m_selectionName(std::move(selection)), m_limits(limits) {}

X11SelectionReader::~X11SelectionReader() {
    disconnect();
}

// Under m_mutex.
bool X11SelectionReader::connect() {
    if (m_connection && !xcb_connection_has_error(m_connection))
        return true;
    disconnect();
    xcb_connection_t* connection = X11EventStream::connectToDisplay(m_root);
    if (!connection)
        return false;
    m_connection = connection;
    ++m_generation;
    m_selection = atom(m_selectionName.toLatin1().constData());
    m_property = atom("ORBEL_SELECTION_DATA");
    m_earlyProperty = atom("ORBEL_SELECTION_EARLY");
    m_targets = atom("TARGETS");
    m_incr = atom("INCR");
    return true;
}

void X11SelectionReader::disconnect() {
    for (xcb_generic_event_t* event : m_kept)
        std::free(event);
    m_kept.clear();
    m_asked.clear();
    // Closing the connection destroys them.
    m_windowsKept.clear();
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

xcb_atom_t X11SelectionReader::atom(const char* name) {
    return internAtom(m_connection, name);
}

QStringList X11SelectionReader::atomNames(const QList<xcb_atom_t>& atoms) {
    // Every question first, then the answers: one round trip for the whole list.
    QList<xcb_get_atom_name_cookie_t> cookies;
    for (xcb_atom_t atom : atoms)
        cookies << xcb_get_atom_name(m_connection, atom);
    QStringList names;
    for (const auto& cookie : cookies) {
        XcbReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(m_connection, cookie, nullptr),
                                                  &std::free);
        names << (reply ? QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                              xcb_get_atom_name_name_length(reply.get()))
                        : QString());
    }
    return names;
}

std::shared_ptr<const X11SelectionReader::Request> X11SelectionReader::ask(const QString& target) {
    std::lock_guard lock(m_mutex);
    // A broken connection is made again by the reading thread only, which may be using it.
    if (m_connection && xcb_connection_has_error(m_connection))
        return nullptr;
    if (!connect())
        return nullptr;
    return askLocked(target);
}

std::shared_ptr<const X11SelectionReader::Request> X11SelectionReader::askLocked(const QString& target) {
    auto request = std::make_shared<Request>();
    request->generation = m_generation;
    request->window = answerWindowLocked();
    requestConversion(request->window, m_targets, m_property);
    if (!target.isEmpty()) {
        if (target != m_earlyTargetName || m_earlyTargetGeneration != m_generation) {
            m_earlyTarget = atom(target.toLatin1().constData());
            m_earlyTargetName = target;
            m_earlyTargetGeneration = m_generation;
        }
        request->earlyTarget = m_earlyTarget;
        if (m_earlyTarget != XCB_ATOM_NONE) {
            request->earlyWindow = answerWindowLocked();
            requestConversion(request->earlyWindow, m_earlyTarget, m_earlyProperty);
        }
    }
    xcb_flush(m_connection);
    return request;
}

xcb_window_t X11SelectionReader::answerWindowLocked() {
    const xcb_window_t window = xcb_generate_id(m_connection);
    // Property changes tell when each piece of a large transfer has arrived.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    m_asked.insert(window);
    return window;
}

void X11SelectionReader::leaveWindow(Transfer& transfer, Channel& channel) {
    if (&channel != &transfer.main) {
        channel.leftUnfinished = true;
        return;
    }
    std::lock_guard lock(m_mutex);
    forgetWindowLocked(channel.window);
    transfer.windowsLeft.push_back(channel.window);
    channel.window = answerWindowLocked();
}

void X11SelectionReader::forgetWindowLocked(xcb_window_t window) {
    m_asked.remove(window);
    std::erase_if(m_kept, [&](xcb_generic_event_t* event) {
        const bool its = answerWindow(*event) == window;
        if (its)
            std::free(event);
        return its;
    });
}

void X11SelectionReader::keepWindowLocked(xcb_window_t window, xcb_window_t owner) {
    m_windowsKept.push_back({window, owner});
    if (m_windowsKept.size() > kMostWindowsKept) {
        xcb_destroy_window(m_connection, m_windowsKept.front().window);
        m_windowsKept.pop_front();
    }
}

// The windows go with the read, unless an owner may still write to them.
void X11SelectionReader::finish(const Transfer& transfer, xcb_window_t owner) {
    std::lock_guard lock(m_mutex);
    forgetWindowLocked(transfer.main.window);
    forgetWindowLocked(transfer.early.window);
    if (xcb_connection_has_error(m_connection))
        return;
    for (xcb_window_t left : transfer.windowsLeft)
        keepWindowLocked(left, owner);
    finishChannelLocked(transfer.main, owner);
    finishChannelLocked(transfer.early, owner);
    xcb_flush(m_connection);
}

void X11SelectionReader::finishChannelLocked(const Channel& channel, xcb_window_t owner) {
    if (channel.window == 0)
        return;
    if (!channel.leftUnfinished)
        xcb_destroy_window(m_connection, channel.window);
    else
        keepWindowLocked(channel.window, owner);
}

void X11SelectionReader::dropWindowsOfGoneOwners() {
    if (m_windowsKept.empty())
        return;
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (const KeptWindow& kept : m_windowsKept)
        cookies.push_back(xcb_get_window_attributes(m_connection, kept.owner));
    std::size_t next = 0;
    std::erase_if(m_windowsKept, [&](const KeptWindow& kept) {
        xcb_generic_error_t* error = nullptr;
        std::free(xcb_get_window_attributes_reply(m_connection, cookies[next++], &error));
        const bool gone = error && error->error_code == XCB_WINDOW;
        std::free(error);
        if (gone)
            xcb_destroy_window(m_connection, kept.window);
        return gone;
    });
}

void X11SelectionReader::requestConversion(xcb_window_t window, xcb_atom_t target, xcb_atom_t property) {
    xcb_convert_selection(m_connection, window, m_selection, target, property, XCB_CURRENT_TIME);
}

xcb_generic_event_t*
X11SelectionReader::waitFor(const std::function<bool(const xcb_generic_event_t&)>& accept) {
    const auto kept = std::find_if(m_kept.begin(), m_kept.end(), [&](auto* event) { return accept(*event); });
    if (kept != m_kept.end()) {
        xcb_generic_event_t* event = *kept;
        m_kept.erase(kept);
        return event;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + (m_ownerAnswered ? m_limits.patienceOnceAnswered : m_limits.patience);
    xcb_flush(m_connection);
    while (true) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if (accept(*event))
                return event;
            std::lock_guard lock(m_mutex);
            if (m_asked.contains(answerWindow(*event)))
                m_kept.push_back(event);
            else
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

QByteArray X11SelectionReader::convert(Transfer& transfer, xcb_atom_t target, bool& ok, qint64 budget,
                                       qint64 announcedLimit, bool* tooLarge) {
    xcb_delete_property(m_connection, transfer.main.window, transfer.main.property);
    requestConversion(transfer.main.window, target, transfer.main.property);
    return receive(transfer, transfer.main, target, ok, budget, announcedLimit, tooLarge);
}

QByteArray X11SelectionReader::receive(Transfer& transfer, Channel& channel, xcb_atom_t target, bool& ok,
                                       qint64 budget, qint64 announcedLimit, bool* tooLarge) {
    ok = false;
    const xcb_window_t window = channel.window;
    const xcb_atom_t property = channel.property;
    // An answer to an earlier request that came too late names another target.
    XcbReply<xcb_generic_event_t> notify(
        waitFor([&](const xcb_generic_event_t& event) { return isAnswer(event, window, target, property); }),
        &std::free);
    // The owner writing its answer is no piece of it.
    std::erase_if(m_kept, [&](xcb_generic_event_t* event) {
        const bool stale = isPropertyChange(*event, window, property);
        if (stale)
            std::free(event);
        return stale;
    });
    if (!notify || reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property == XCB_ATOM_NONE)
        return {};

    // The reply is read in place: a piece of a large transfer can be 16 MB, copied once only.
    const auto takeProperty = [&](bool remove) {
        return XcbReply<xcb_get_property_reply_t>(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, remove, window, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                                   nullptr),
            &std::free);
    };
    const auto valueOf = [](const xcb_get_property_reply_t& reply) {
        return QByteArrayView(static_cast<const char*>(xcb_get_property_value(&reply)),
                              xcb_get_property_value_length(&reply));
    };

    // Read where it is: deleting a transfer's announcement asks the owner for its first piece.
    const auto firstReply = takeProperty(false);
    if (!firstReply)
        return {};
    const QByteArrayView first = valueOf(*firstReply);
    if (firstReply->type != m_incr) {
        xcb_delete_property(m_connection, window, property);
        if (first.size() > budget)
            return {};
        ok = true;
        return first.toByteArray();
    }

    // Deleting the property asks for the next piece (done by the read from the second piece on);
    // an empty piece ends it. The owner's announced size (a lower bound) is taken at once, so
    // that the data is not copied again and again as it grows.
    QByteArray data;
    if (first.size() >= qsizetype(sizeof(std::uint32_t))) {
        const auto announced = *reinterpret_cast<const std::uint32_t*>(first.data());
        if (announcedLimit >= 0 && announced > announcedLimit && tooLarge) {
            // Not led on: the announcement stays, so the owner is never asked for a piece (it
            // gives up on its own), and later conversions use another window.
            *tooLarge = true;
            leaveWindow(transfer, channel);
            return {};
        }
        data.reserve(qsizetype(std::min<qint64>(announced, budget)));
    }
    xcb_delete_property(m_connection, window, property);
    const bool leftBefore = std::exchange(channel.leftUnfinished, true);
    bool overBudget = false;
    while (true) {
        XcbReply<xcb_generic_event_t> piece(waitFor([&](const xcb_generic_event_t& event) {
                                                return isPropertyChange(event, window, property) &&
                                                       reinterpret_cast<const xcb_property_notify_event_t&>(event)
                                                               .state == XCB_PROPERTY_NEW_VALUE;
                                            }),
                                            &std::free);
        if (!piece)
            return {};
        const auto pieceReply = takeProperty(true);
        if (!pieceReply)
            return {};
        // A notice that came before the owner's answer, with no piece behind it yet.
        if (pieceReply->type == XCB_ATOM_NONE)
            continue;
        const QByteArrayView bytes = valueOf(*pieceReply);
        if (bytes.isEmpty())
            break;
        // The owner is led to the end even when the data is too large, so it is not left waiting.
        if (!overBudget && data.size() + bytes.size() <= budget)
            data.append(bytes);
        else {
            overBudget = true;
            data.clear();
        }
    }
    channel.leftUnfinished = leftBefore;
    ok = !overBudget;
    return ok ? data : QByteArray();
}

X11SelectionReader::Reading X11SelectionReader::read(const Choose& choose, std::shared_ptr<const Request> asked) {
    Transfer transfer;
    {
        std::lock_guard lock(m_mutex);
        if (!connect())
            return {};
        if (!asked || asked->generation != m_generation)
            asked = askLocked({});
        transfer = {{asked->window, m_property}, {asked->earlyWindow, m_earlyProperty}, asked->earlyTarget, {}};
    }
    const xcb_get_selection_owner_cookie_t ownerAsked = xcb_get_selection_owner(m_connection, m_selection);
    dropWindowsOfGoneOwners();
    m_timedOut = false;
    m_ownerAnswered = false;
    Reading reading = readOffered(transfer, choose);
    if (transfer.earlyTarget != XCB_ATOM_NONE && !m_timedOut)
        dropEarlyAnswer(transfer);
    // A window goes only once every request on it was answered: an owner answering a window
    // that is gone could be ended by the error.
    transfer.main.leftUnfinished |= m_timedOut;
    transfer.early.leftUnfinished |= m_timedOut || transfer.earlyTarget != XCB_ATOM_NONE;
    XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(m_connection, ownerAsked, nullptr),
                                                    &std::free);
    finish(transfer, owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE));
    return reading;
}

// An owner may serve one transfer at a time, and some answer every target with their one content:
// the early answer is taken and dropped, a transfer in pieces led to its end.
void X11SelectionReader::dropEarlyAnswer(Transfer& transfer) {
    bool ok = false;
    const xcb_atom_t target = std::exchange(transfer.earlyTarget, XCB_ATOM_NONE);
    receive(transfer, transfer.early, target, ok, 0, -1, nullptr);
}

X11SelectionReader::Reading X11SelectionReader::readOffered(Transfer& transfer, const Choose& choose) {
    Reading reading;
    bool ok = false;
    const QByteArray targetList = receive(transfer, transfer.main, m_targets, ok, 64 * 1024, -1, nullptr);
    if (!ok)
        return reading;
    m_ownerAnswered = true;
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(targetList.constData());
    const qsizetype count = targetList.size() / qsizetype(sizeof(xcb_atom_t));

    QList<xcb_atom_t> offered;
    for (qsizetype i = 0; i < count; ++i) {
        if (!offered.contains(atoms[i]))
            offered << atoms[i];
    }
    const QStringList names = atomNames(offered);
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
        const qint64 limit = mayPutOff ? m_limits.maxLoneTargetBytes : -1;
        QByteArray bytes;
        if (offered[i] == transfer.earlyTarget) {
            // Asked for when the owner took the selection.
            transfer.earlyTarget = XCB_ATOM_NONE;
            bytes = receive(transfer, transfer.early, offered[i], ok, budget, limit, &large);
        } else
            bytes = convert(transfer, offered[i], ok, budget, limit, &large);
        if (large) {
            tooLarge << i;
            return;
        }
        if (!ok)
            return;
        total += bytes.size();
        data[i] = std::move(bytes);
    };
    const auto isChosen = [&](qsizetype i) { return !names[i].isEmpty() && chosen.contains(names[i]); };
    // The early answer first, before the owner is asked for anything else.
    const qsizetype early = offered.indexOf(transfer.earlyTarget);
    if (early >= 0 && isChosen(early))
        readTarget(early, true);
    else if (transfer.earlyTarget != XCB_ATOM_NONE)
        dropEarlyAnswer(transfer);
    for (qsizetype i = 0; i < offered.size(); ++i) {
        if (i != early && isChosen(i))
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
