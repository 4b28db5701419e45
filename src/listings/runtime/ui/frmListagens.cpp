/*
 * Lists the report listings the current user may open, opens the chosen one and carries listing
 * definitions to and from text files. Carregar fills the table, and opening and exporting take
 * their listing number from the selected row. Importing gets its number from the file, writes to
 * the database after a confirmation and then calls Carregar again. The constructor leaves the
 * table empty, so whoever creates the window has to call Carregar.
 */
#include "listings/runtime/ui/frmListagens.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/runtime/FicheiroDefinicao.h"
#include "listings/runtime/cls2004ListaVer.h"
#include "platform/SafeFile.h"
#include "platform/Val.h"
#include "users/cls2004UserFact.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QString kTituloListas = QStringLiteral("Listagens");

// A refusal in the list's own box, as it always was; the engine's failure in the error dialog,
// its words with it.
void mostraFalha(const platform::Resultado& r, const QString& antes = {})
{
    // Motor and Incerta failures go to the error dialog together with the engine's text; the rest
    // are plain messages. The text in antes leads in both cases.
    if (r.tipo() == platform::Falha::Motor || r.tipo() == platform::Falha::Incerta)
        DV2004RotinasBase::MostraErro(antes + r.texto(), -1, r.textoMotor());
    else
        DV2004RotinasBase::MostraInfo(antes + r.texto(), kTituloListas, 4);
}

QString nomeTipoListagem(int tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("Grelha");
    case 1: return QStringLiteral("Relatório");
    case 2: return QStringLiteral("Comando");
    case 3: return QStringLiteral("Texto");
    // A number outside 0 to 3 is still shown, as "Tipo 7" for 7, so the row does not look empty.
    default: return QStringLiteral("Tipo %1").arg(tipo);
    }
}
} // namespace

frmListagens::frmListagens(db::Connection& cn, const QVariantList& parametros, QWidget* parent)
    : QDialog(parent), cn_(cn), parametros_(parametros)
{
    setObjectName(QStringLiteral("frmListagens"));
    setWindowTitle(kTituloListas);
    setMinimumSize(720, 480);
    auto* v = new QVBoxLayout(this);
    Lista = new QTableWidget(0, 3, this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setHorizontalHeaderLabels({QStringLiteral("Nº"), QStringLiteral("Listagem"), QStringLiteral("Tipo")});
    Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lista->verticalHeader()->setVisible(false);
    Lista->verticalHeader()->setDefaultSectionSize(40);
    Lista->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    v->addWidget(Lista);
    auto* h = new QHBoxLayout;
    btAbrir = new QPushButton(QStringLiteral("Abrir"), this);
    btIsolada = new QPushButton(QStringLiteral("Abrir isolada"), this);
    btExportar = new QPushButton(QStringLiteral("Exportar definição"), this);
    btImportar = new QPushButton(QStringLiteral("Importar definição"), this);
    btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    for (QPushButton* b : {btAbrir, btIsolada, btExportar, btImportar, btFechar}) {
        b->setMinimumSize(130, 56);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the table
        // would then press one of them.
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(btAbrir, &QPushButton::clicked, this, [this] { abrir(false); });
    connect(btIsolada, &QPushButton::clicked, this, [this] { abrir(true); });
    connect(Lista, &QTableWidget::cellDoubleClicked, this, [this] { abrir(false); });
    connect(btExportar, &QPushButton::clicked, this, &frmListagens::exportar);
    connect(btImportar, &QPushButton::clicked, this, &frmListagens::importar);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
}

// Empties the table before reading, so after a failed read it stays empty and the result is false.
bool frmListagens::Carregar()
{
    Lista->setRowCount(0);
    // The launcher's own rule: open to all, or given to the user in UserLista.
    QString utilizador = users::userFact().CODIGO;
    // An apostrophe becomes an acute accent before the lookup: the code A'B is searched as A´B, so
    // UserLista has to hold that form to match.
    utilizador.replace(u'\'', QChar(0x00B4));
    const db::Recordset rs = cn_.OpenRecordset(
        QStringLiteral("SELECT NumListagem, DescListagem, TemListagem FROM Listagens WHERE ( TodosListagem = 1 OR NumListagem IN "
                       "( SELECT NumListagem FROM UserLista WHERE CodUser = ? ) ) ORDER BY NumListagem"),
        {utilizador});
    if (!rs.ok()) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO LER AS LISTAGENS"), -1, cn_.lastError());
        return false;
    }
    // Walks a copy because rs is const and MoveNext changes the position.
    for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
        const int linha = Lista->rowCount();
        Lista->insertRow(linha);
        Lista->setItem(linha, 0, new QTableWidgetItem(QString::number(r.Long(QStringLiteral("NumListagem")))));
        Lista->setItem(linha, 1, new QTableWidgetItem(r.Text(QStringLiteral("DescListagem")).trimmed()));
        // The type is read as text and turned into a number: "1" gives 1 and shows as "Relatório".
        Lista->setItem(linha, 2, new QTableWidgetItem(nomeTipoListagem(int(std::lround(platform::Val(r.Text(QStringLiteral("TemListagem"))))))));
    }
    // Gives the buttons a target from the start. With no rows there is no current one, and
    // NumeroSeleccionado answers 0.
    if (Lista->rowCount() > 0) Lista->selectRow(0);
    return true;
}

// Zero stands for no selection, and also for a cell whose text is not a number; the callers leave
// on zero or less.
qint32 frmListagens::NumeroSeleccionado() const
{
    const int linha = Lista->currentRow();
    if (linha < 0 || !Lista->item(linha, 0)) return 0;
    return Lista->item(linha, 0)->text().toInt();
}

void frmListagens::abrir(bool isolada)
{
    const qint32 n = NumeroSeleccionado();
    if (n <= 0) return;
    auto bag = std::make_shared<Cls2004ListaParSql>();
    // Parameters are numbered from 1 while the list starts at 0, so parametros_.at(0) becomes
    // parameter 1. The bag is new at each opening and carries nothing over from the listing opened
    // before.
    for (int i = 0; i < parametros_.size(); ++i) bag->InserirParametro(qint16(i + 1), parametros_.at(i));
    // Modal over this list, so the viewer stays in front of the sale screen.
    cls2004ListaVer v;
    const platform::Resultado aberta = v.MostrarListagem(this, n, bag, false, &cn_, false, {}, {}, true, isolada, false, {}, false);
    if (aberta.tipo() == platform::Falha::Motor || aberta.tipo() == platform::Falha::Incerta) RotinasPosto::MostraFalha(aberta);
    else if (!aberta) DV2004RotinasBase::MostraInfo(aberta.texto(), QStringLiteral("Dorvamelix"), 1);
}

void frmListagens::exportar()
{
    const qint32 n = NumeroSeleccionado();
    if (n <= 0) return;
    // The definition is built before a file name is asked for, so a listing that can't be exported
    // is reported without bothering the user with the file dialog.
    const platform::ResultadoDe<QString> exportada = listagens::ExportaDefinicao(cn_, n);
    if (!exportada) {
        mostraFalha(exportada.resultado());
        return;
    }
    const QString& texto = *exportada;
    QString erro;
    base::PedidoFicheiro p;
    p.gravar = true;
    p.titulo = QStringLiteral("Exportar definição da listagem");
    p.ficheiro = QStringLiteral("Listagem%1.txt").arg(n);
    p.extensao = QStringLiteral("txt");
    p.filtros = {QStringLiteral("Definição de listagem (*.txt)"), QStringLiteral("*.txt")};
    const base::RespostaFicheiro r = base::servicos().escolheFicheiro(p);
    // Giving up in the file dialog ends quietly, with no message.
    if (!r.escolhido || r.caminho.isEmpty()) return;
    // Written as UTF-8, the encoding importar reads back.
    if (!platform::writeFile(r.caminho, texto.toUtf8(), &erro)) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("A definição não foi exportada: ") + erro, kTituloListas, 4);
        return;
    }
    DV2004RotinasBase::MostraInfo(QStringLiteral("Definição da listagem %1 exportada para %2").arg(n).arg(r.caminho), kTituloListas, 1);
}

// Goes from the file to the parsed definition, the lookup and the question before it writes. The
// database is first changed by GravaDefinicao, which is why the earlier failures can say that
// nothing was altered.
void frmListagens::importar()
{
    base::PedidoFicheiro p;
    p.titulo = QStringLiteral("Importar definição de listagem");
    p.extensao = QStringLiteral("txt");
    p.filtros = {QStringLiteral("Definição de listagem (*.txt)"), QStringLiteral("*.txt")};
    const base::RespostaFicheiro r = base::servicos().escolheFicheiro(p);
    if (!r.escolhido || r.caminho.isEmpty()) return;
    QString erro;
    const std::optional<QByteArray> bytes = platform::readFile(r.caminho, platform::limits::settings, &erro);
    listagens::DefinicaoFicheiro d;
    const QString naoImportada = QStringLiteral("A definição não foi importada; nada foi alterado.\r\n");
    if (!bytes) {
        DV2004RotinasBase::MostraInfo(naoImportada + erro, kTituloListas, 4);
        return;
    }
    if (const platform::Resultado lida = listagens::LeDefinicao(QString::fromUtf8(*bytes), d); !lida) {
        mostraFalha(lida, naoImportada);
        return;
    }
    // A failed read is no "new listing": the question would offer to add one that is there.
    const db::Recordset existe = cn_.OpenRecordset(QStringLiteral("SELECT DescListagem FROM Listagens WHERE NumListagem = ?"), {d.Numero});
    if (!existe.ok()) {
        mostraFalha(db::falhaSob(cn_.ultimaFalha(), QStringLiteral("Falha ao ler a listagem %1").arg(d.Numero)), naoImportada);
        return;
    }
    // The question names what is at stake: for a number already present, the description stored in
    // the database that would be replaced; for a new one, the description from the file.
    const QString pergunta = !existe.Eof()
                                 ? QStringLiteral("Substituir a listagem %1 (%2) pela do ficheiro?").arg(d.Numero).arg(existe.Text(QStringLiteral("DescListagem")).trimmed())
                                 : QStringLiteral("Acrescentar a listagem %1 (%2)?").arg(d.Numero).arg(d.Descricao);
    if (!DV2004RotinasBase::MostraInfo(pergunta, kTituloListas, 3)) return;
    if (const platform::Resultado gravada = listagens::GravaDefinicao(cn_, d, users::userFact().CODIGO); !gravada) {
        mostraFalha(gravada, naoImportada);
        return;
    }
    Carregar();
    // Carregar selects the first row, so the imported listing is looked up by number and selected.
    // If the user has no access to it, it is not in the table and the first row stays selected.
    for (int i = 0; i < Lista->rowCount(); ++i)
        if (Lista->item(i, 0)->text().toInt() == d.Numero) Lista->selectRow(i);
    DV2004RotinasBase::MostraInfo(QStringLiteral("Listagem %1 gravada.").arg(d.Numero), kTituloListas, 1);
}
