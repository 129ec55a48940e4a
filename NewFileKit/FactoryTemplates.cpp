/*
 * Supplies the built-in starter files as pairs of file name and content. Some are empty, the
 * others hold the few lines their format usually begins with.
 */
#include "FactoryTemplates.h"

namespace orbel::newfile {

namespace {

QByteArray htmlPage() {
    return QByteArray("<!doctype html>\n"
                      "<html lang=\"pt-BR\">\n"
                      "<head>\n"
                      "  <meta charset=\"utf-8\">\n"
                      "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                      "  <title>Sem título</title>\n"
                      "</head>\n"
                      "<body>\n"
                      "\n"
                      "</body>\n"
                      "</html>\n");
}

} // namespace

const std::vector<FactoryTemplate>& factoryTemplates() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The order of entries is part of the result.
    static const std::vector<FactoryTemplate> templates{
        {"Texto.txt", {}},
        {"Markdown.md", "# Título\n\n"},
        {"JSON.json", "{\n  \n}\n"},
        {"HTML.html", htmlPage()},
        {"CSS.css", {}},
        {"JavaScript.js", {}},
        {"PHP.php", "<?php\n\n"},
        // /bin/sh is on every Linux (zsh is not), and its dash takes no "-o pipefail".
        {"Shell script.sh", "#!/bin/sh\nset -eu\n\n"},
        {"CSV.csv", {}},
    };
    return templates;
}

} // namespace orbel::newfile
