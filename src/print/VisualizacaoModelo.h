#pragma once
#include <QString>

// The editor's preview of a template text: each field a run of "?" as wide as the field
// (dates "??-??-????", times "??:??"), blank placeholders their blanks, printer controls gone.
namespace VisualizacaoModelo {

struct Resultado {
    QString texto; // what was rendered, up to a failure
    QString erro;  // empty when the whole text was rendered
};
// Each pass replaces every occurrence of one placeholder, then trims the working text.
Resultado Visualiza(const QString& modelo);
// The failure message as the editor shows it: "PROBLEMAS A VISUALIZAR MODELO", CR, the reason.
QString Mensagem(const QString& erro);

} // namespace VisualizacaoModelo
