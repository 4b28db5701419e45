#pragma once
#include <QString>
#include <QStringList>
#include "base/Servicos.h"

// The open-file and save-file dialogs with the classic arguments. Filters are given as
// "description|pattern|description|pattern"; "|" and ":" both separate fields. Flags use the
// classic values (1 read-only ticked, 2 ask before overwriting, 4 hide read-only, 512 several
// files, 4096 must exist; 32 and 64 are always cleared). owner -1: none.
namespace DV2004CommonDlg {

// What the chooser is asked and what it answers. The chooser is the program's service
// (base::servicos().escolheFicheiro); the program's own is EscolheQt, a QFileDialog.
using Pedido = base::PedidoFicheiro;
using Resposta = base::RespostaFicheiro;
Resposta EscolheQt(const Pedido& p);

// Every "|" and ":" turned into NUL, and two NULs appended.
QString ConverteFiltro(const QString& filtro);
// The n-th pair (description NUL pattern) of a NUL-separated list; "" when there is none.
QString ItemListaNulos(const QString& lista, int n);

bool DialogoAbrir(QString& caminho, QString& titulo, bool deveExistir, bool multiplos, bool& soLeitura,
                  bool escondeSoLeitura, QString& filtro, int& indiceFiltro, const QString& pastaInicial,
                  const QString& tituloDialogo, const QString& extensao, long owner, long& flags);
bool DialogoGravar(QString& caminho, QString& titulo, bool perguntaSubstituir, QString& filtro, int& indiceFiltro,
                   const QString& pastaInicial, const QString& tituloDialogo, const QString& extensao, long owner,
                   long& flags);

} // namespace DV2004CommonDlg

namespace DV2004RotinasBase {
// The .CFS choosers of the grid-view column screen: the chosen path without ".CFS" and what
// follows it (found without regard to case); false when the name holds no ".CFS".
bool EscolheFicheiroImportarCFS(QString& caminho, long owner = -1);
bool EscolheFicheiroExportarCFS(QString& caminho, long owner = -1);
} // namespace DV2004RotinasBase
