#pragma once

#include "NewFileKit/NewFileTool.h"
#include "NewFileKit/TemplateStore.h"
#include "OrbelCore/Orbel.h"
#include "Platform/Sim/SimScheduler.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace orbel::newfile::test {

// A new-file tool over a fresh simulated home, with helpers for the folders it works in.
class NewFileFixture : public orbel::test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        tool = std::make_unique<NewFileTool>(context());
    }
    void TearDown() override {
        tool.reset();
        SimTest::TearDown();
    }

    QString templatesFolder() const { return Orbel::dataDirectory(NewFileTool::kTemplatesFolder); }
    // A folder under the home, made empty.
    QString folder(const QString& name) const {
        const QString path = home() + "/" + name;
        QDir().mkpath(path);
        return path;
    }
    static void write(const QString& path, const QByteArray& contents) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(contents);
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Copies the template as the tool does (off the main thread) and waits for the answer.
    TemplateStore::Made instantiateNow(const FileTemplate& file, const QString& destination) {
        std::optional<TemplateStore::Made> answer;
        tool->store().instantiate(file, destination,
                                  [&answer](const TemplateStore::Made& made) { answer = made; });
        sim.scheduler->drain();
        if (!answer)
            ADD_FAILURE() << "the copy never answered";
        return answer.value_or(TemplateStore::Made{platform::Result::failure("no answer"), {}});
    }
    const FileTemplate& templateNamed(const QString& id) {
        for (const FileTemplate& file : tool->store().templates()) {
            if (file.id() == id)
                return file;
        }
        ADD_FAILURE() << "no template " << id.toStdString();
        static const FileTemplate none;
        return none;
    }

    std::unique_ptr<NewFileTool> tool;
};

} // namespace orbel::newfile::test
