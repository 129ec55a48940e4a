#pragma once

#include "FileTemplate.h"

#include "Platform/Handle.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orbel::newfile {

class NewFileTool;

// The program's end of the file-manager extension's protocol: four named notices, two JSON
// payloads. It publishes the template list and carries out the extension's requests while the
// tool runs.
class FinderMenuBridge {
public:
    struct Name {
        static constexpr char request[] = "br.com.tavrin.orbel.newfile.request";
        static constexpr char templates[] = "br.com.tavrin.orbel.newfile.templates";
        static constexpr char create[] = "br.com.tavrin.orbel.newfile.create";
        static constexpr char openTemplates[] = "br.com.tavrin.orbel.newfile.openTemplates";
    };
    // Requests that each rescan the template folder are answered at most this often; the last
    // one of a burst is answered when the interval is over.
    static constexpr double kMinimumPublishInterval = 0.5;

    explicit FinderMenuBridge(NewFileTool& tool);

    bool isListening() const { return m_listening; }
    // Listens to the extension and publishes the list. Idempotent.
    void start();
    // Stops listening and publishes "[]", so the extension shows no templates. Idempotent.
    void stop();
    // Rescans the template folder and posts the list, in the tool's order.
    void publish();

    // The list as the extension reads it: [{"id","name","ext","folder"}...], compact.
    static QString encodeTemplates(const std::vector<FileTemplate>& templates);
    struct CreateRequest {
        QString templateId;
        QString folder;
    };
    // A JSON object whose values are all strings, holding "template" and "folder"; nullopt for
    // anything else.
    static std::optional<CreateRequest> decodeCreateRequest(const QString& text);

private:
    void requested();
    void createRequested(const std::optional<QString>& object);
    void openRequested();

    NewFileTool& m_tool;
    bool m_listening = false;
    std::vector<platform::Handle> m_observers;
    double m_lastPublish = -1e9;
    platform::Handle m_deferredPublish;
};

} // namespace orbel::newfile
