// A session manager for one client, enough to end a session the way a desktop does when the user
// logs out. It prints SESSION_MANAGER=<address> first, then one line for each message the client
// sends: "registered", "interact-request", "interact-done cancel|continue",
// "save-yourself-done success|failure", "closed". It reads commands from its standard input:
// "logout" asks the client to save itself for a shutdown in which it may interact with the user,
// "cancel" tells it that the shutdown was called off, "die" tells it to end. It ends when its input
// ends.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Set by newClient() once the client opens the session protocol, and null again after a close.
// runCommand() sends nothing while it is null.
SmsConn client = nullptr;
// Set by main() once the ICE handshake is accepted. It is cleared together with client, so that
// main() stops polling a descriptor that is gone.
IceConn clientConnection = nullptr;

void report(const char* line)
{
    std::printf("%s\n", line);
    // Standard output into a pipe is buffered in blocks; without the flush, a program waiting for
    // this line would not see it yet.
    std::fflush(stdout);
}

// A client that goes away is reported as closed instead of ending this program.
void ignoreIoError(IceConn)
{ }

Bool acceptLocalHost(char*)
{
    return True;
}

// Accepts each registration under a fresh id, even when the client names an earlier one. Both
// strings belong to this callback; previousId is null for a client that names none, which free()
// allows.
Status registerClient(SmsConn connection, SmPointer, char* previousId)
{
    char* id = SmsGenerateClientID(connection);
    SmsRegisterClientReply(connection, id);
    std::free(id);
    std::free(previousId);
    report("registered");
    return 1;
}

// Grants the interaction at once: with a single client there is no other dialog to wait for.
void interactRequest(SmsConn connection, SmPointer, int)
{
    report("interact-request");
    SmsInteract(connection);
}

// When the user cancels in the client, the client is told that the shutdown is off. Otherwise
// nothing is sent, and its save goes on to saveYourselfDone().
void interactDone(SmsConn connection, SmPointer, Bool cancelShutdown)
{
    report(cancelShutdown ? "interact-done cancel" : "interact-done continue");
    if (cancelShutdown)
        SmsShutdownCancelled(connection);
}

// A save the client asks for itself gets no answer; saves start only from the "logout" command.
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool)
{ }

// Phase 2 normally waits until the other clients have finished phase 1. Here there are none, so it
// starts at once.
void phase2Request(SmsConn connection, SmPointer)
{
    SmsSaveYourselfPhase2(connection);
}

// Only reports. The client then waits for the "cancel" or "die" command to settle the shutdown.
void saveYourselfDone(SmsConn, SmPointer, Bool success)
{
    report(success ? "save-yourself-done success" : "save-yourself-done failure");
}

void closeConnection(SmsConn connection, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    // Fetched before SmsCleanUp(), which frees the session connection it is read from.
    IceConn ice = SmsGetIceConnection(connection);
    SmsCleanUp(connection);
    // With negotiation off, IceCloseConnection() closes right away instead of first asking the
    // other side.
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    client = nullptr;
    clientConnection = nullptr;
    report("closed");
}

// Nothing is stored, but the properties and their array are handed over to this callback, which
// must free both.
void setProperties(SmsConn, SmPointer, int count, SmProp** properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn connection, SmPointer)
{
    SmsReturnProperties(connection, 0, nullptr);
}

Status newClient(
    SmsConn connection, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    // Leaves each client_data pointer null; the callbacks here ignore that argument.
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = phase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask
        | SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask
        | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    client = connection;
    return 1;
}

// Takes one line without its line break. A command that comes before a client has connected is
// dropped, not queued, and an unknown word is ignored.
void runCommand(const std::string& command)
{
    if (!client)
        return;
    if (command == "logout")
        SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
    else if (command == "cancel")
        SmsShutdownCancelled(client);
    else if (command == "die")
        SmsDie(client);
}

} // namespace

int main()
{
    char error[256] = "";
    // ICElib's default handler exits the process, so this one has to be in place before any
    // connection exists.
    IceSetIOErrorHandler(ignoreIoError);
    if (!SmsInitialize(
            "nuruka tests", "1", newClient, nullptr, acceptLocalHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int listenerCount = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&listenerCount, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // Only the local socket: the client runs on this machine.
    IceListenObj local = nullptr;
    for (int i = 0; i < listenerCount; ++i) {
        IceSetHostBasedAuthProc(listeners[i], acceptLocalHost);
        char* address = IceGetListenConnectionString(listeners[i]);
        // The first address starting with "local/" is taken. It is printed when the socket already
        // listens, so a client started on reading it can connect before the loop below runs.
        if (!local && std::strncmp(address, "local/", 6) == 0) {
            local = listeners[i];
            std::printf("SESSION_MANAGER=%s\n", address);
            std::fflush(stdout);
        }
        std::free(address);
    }
    if (!local) {
        std::fprintf(stderr, "no local socket\n");
        return 1;
    }

    // Keeps an unfinished line between reads: "log" followed by "out\ndie\n" runs "logout", then
    // "die". A last line without a line break is not run.
    std::string input;
    for (;;) {
        // Built anew each round because the client comes and goes. Input is at index 0, the
        // listener at 1 and the client, if any, at 2.
        std::vector<pollfd> watched { { STDIN_FILENO, POLLIN, 0 },
            { IceGetListenConnectionNumber(local), POLLIN, 0 } };
        if (clientConnection)
            watched.push_back({ IceConnectionNumber(clientConnection), POLLIN, 0 });
        if (poll(watched.data(), watched.size(), -1) < 0)
            break;
        // Any event counts, not just POLLIN: a closed pipe may raise only POLLHUP, and read() then
        // returns 0, which ends the loop.
        if (watched[0].revents) {
            char buffer[256];
            const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
            if (count <= 0)
                break;
            input.append(buffer, static_cast<std::size_t>(count));
            for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
                runCommand(input.substr(0, end));
                input.erase(0, end + 1);
            }
        }
        if (watched[1].revents) {
            IceAcceptStatus status;
            IceConn connection = IceAcceptConnection(local, &status);
            if (connection) {
                // A new connection starts out pending; this blocks until the handshake succeeds or
                // fails, and commands wait meanwhile.
                while (IceConnectionStatus(connection) == IceConnectPending)
                    IceProcessMessages(connection, nullptr, nullptr);
                if (IceConnectionStatus(connection) == IceConnectAccepted)
                    clientConnection = connection;
                else
                    IceCloseConnection(connection);
            }
        }
        // The size check skips a client accepted in this same round, which was not polled yet.
        if (watched.size() > 2 && watched[2].revents) {
            // A close message is handled, connection and all, by closeConnection() inside.
            IceConn connection = clientConnection;
            // An I/O error means the client vanished. The second test keeps a connection that
            // closeConnection() already closed and cleared from being closed and reported twice.
            if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError
                && clientConnection == connection) {
                IceSetShutdownNegotiation(connection, False);
                IceCloseConnection(connection);
                clientConnection = nullptr;
                client = nullptr;
                report("closed");
            }
        }
    }
    // Removes the socket file too.
    IceFreeListenObjs(listenerCount, listeners);
    // The status is 0 whether input ended, reading failed or poll() failed.
    return 0;
}
