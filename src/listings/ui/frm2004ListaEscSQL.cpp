/*
 * Edits the SQL script of a listing in a modal dialog, with a password page in front when the
 * listing asks for one. The stack estados holds the editor at 0 and the password page at 1, and
 * the constructor chooses where to start. The script goes back to the listing only through
 * Aceitar, while a new password is stored at once by Confirmar. alterado_ decides whether the
 * original text is returned untouched and whether leaving asks first; fechando_ marks a closing
 * already decided, so it is not asked twice. A second tab lists tables and tries a query in a
 * transaction that is rolled back.
 */
#include "listings/ui/frm2004ListaEscSQL.h"
#include "db/LigacaoUtilizador.h"
#include "db/SQLUtilizador.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"

#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "listings/cls2004ListaProp.h"
#include "listings/ui/frm2004ListaTxt.h"
#include "platform/TextFile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kTituloEditorSQL = QStringLiteral("Editor de Comandos SQL");

// Whole statements with places to fill in between angle brackets. InsereComando wraps the chosen
// one in a "#[ ... ]#" block.
const char* const kComandos[] = {
    "INSERT INTO <Tab> ( <Campos> ) ",
    "UPDATE <Tab> SET <Campo> = <Valor> WHERE <Cond> ",
    "CREATE TABLE <Tab> ( <Campo> <TipoDados>, ... ) ",
    "DELETE FROM <Tab> WHERE <Cond> ",
    "CREATE VIEW <Nome> AS \nSELECT ... FROM ... ",
    "SELECT <ListaCampos> FROM <Tab> \nWHERE <Cond> \nORDER BY <Campos> ",
    "DROP TABLE <Tab>",
    "DROP VIEW <Nome>",
};

// Fragments put at the cursor exactly as they stand, without a block around them. The order
// matters only for display; the first entry is empty and inserts nothing.
const char* const kExpressoes[] = {
    "",
    "SUM( ) AS ",
    "MAX( ) AS ",
    "MIN( ) AS ",
    "AVG( ) AS ",
    "COUNT( ) AS ",
    "CAST( <Campo> AS <Tipo> ) AS ",
    "CONVERT(DateTime, <Campo>, 120) AS ",
    "DATEDIFF( DAY, CONVERT(DateTime, <Campo>, 120),CONVERT(dateTime, <Campo>, 120)) ",
    "ROUND(<Campo>, <nDec> ) ",
    "SUBSTRING(<Campo>,<Ini>, <n>) ",
    "GROUP BY <Lista Campos> ",
    "HAVING <Cond> ",
    "LEFT JOIN ",
    "INNER JOIN ",
    "AND ",
    "OR ",
    "NOT ",
    "TOP <n> ",
    "ABS( ) ",
    "LEN( ) ",
    "REPLACE(<Campo>, <Pesquisa>, <Substituir>) ",
    "UPPER( ) ",
    "LOWER( ) ",
    "LEFT(<Campo>, <n>) ",
    "RIGHT(<Campo>, <n>) ",
    "SQUARE( ) ",
    "SQRT( ) ",
    "POWER(<Campo>, <n>) ",
    "REVERSE( ) ",
    "[[F]1]] ",
    "[[F]2]] ",
    "[[F]3]] ",
    "[[F]4]] ",
    "INTEGER ",
    "NVARCHAR() ",
    "MONEY ",
    "SMALLINT ",
    "FLOAT ",
    "#[REPEAT [[F]?]]  END\n  SELECT TOP 1 0 AS IDP, -1 AS CTR,  '{Posicao Inicial}' - 1 AS QT \n  FROM  <Tab> \n"
    "  WHERE [!N!<Campo>:=:Posicao Inicial{1}] Or [!N!<Campo>:<>:Posicao Inicial{1}]\n]# \n",
    "#[NUMERA [[F]?]] <n> END \n SELECT <Grupo>, <ID>, <Pag>, <Lin> \n...\n]#",
    "<#EMAIL#>Descritivo;N\u00BAListagem;Tipo Envio;Nome Ficheiro_$$$;Campo para $$$;Parametro 1; Parametro 2;...<#/EMAIL#>",
    "<#TXT#>Texto para a mensagem de email<#/TXT#>",
    "<#LIS#>Descritivo;N\u00BAListagem;Parametro 1; Parametro 2...<#/LIS#>",
    "<#DAT#>Descritivo Bot\u00E3o;Campo de Filtro;Menos X Dias; Mais X Dias<#/DAT#>",
    "<#DOC#>Descritivo Bot\u00E3o<#/DOC#> /* Alterar Cabecalho - IdDocumento */",
    "<#IMP#>Descritivo Bot\u00E3o<#/IMP#> /* IdDocumento;IdTipoDoc;txtNumDocumento;EmailEntidade; */",
    "#[M\u00D3DULOS [[F]?]], [[F]?]] END \n /* 1\u00BA TABELA (RefId, ProdId, Qt)  */\n]#",
};

// Texts of the buttons 2 to 4, in the order of their captions in the constructor; Letra takes
// entry i - 2.
const char* const kRapidos[] = {" [!T!<Campo>:>=:<Designa\u00E7\u00E3o>{<sugerir>}] ", "\n#[ /* ... */\n\n]#\n", " [[F]?]] "};

// Quotes a table name for SQL, doubling quotes inside it: a"b becomes "a""b". This keeps capitals,
// spaces and reserved words usable as names.
QString identificador(const QString& nome) { return u'"' + QString(nome).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

} // namespace

// lista must not be null and must outlive the dialog, which writes to it. cn may be null: ligacao
// then opens a connection when one is first needed.
frm2004ListaEscSQL::frm2004ListaEscSQL(cls2004ListaProp* lista, db::Connection* cn, QWidget* parent)
    : QDialog(parent), myLista(lista), cn_(cn)
{
    setWindowTitle(kTituloEditorSQL);
    setModal(true);
    // Kept as it came, so that a script nobody edited goes back character for character.
    original_ = lista->cmdSQL;

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    TBar = new QToolBar(this);
    TBar->addAction(QStringLiteral("GRAVAR"), this, &frm2004ListaEscSQL::Aceitar)->setToolTip(QStringLiteral("Validar SQL"));
    TBar->addAction(QStringLiteral("ANULAR"), this, &frm2004ListaEscSQL::Cancelar)->setToolTip(QStringLiteral("Anular alterações no SQL"));
    TBar->addAction(QStringLiteral("HELP"))->setToolTip(QStringLiteral("Ajuda"));
    raiz->addWidget(TBar);
    estados = new QStackedWidget(this);
    raiz->addWidget(estados, 1);

    // The editor: page 0 the script, page 1 the table browser and the test query.
    tab = new QTabWidget;
    estados->addWidget(tab);
    auto* p0 = new QWidget;
    auto* g0 = new QHBoxLayout(p0);
    TxtCmd = new QPlainTextEdit;
    TxtCmd->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPointSizeF(9.75);
    TxtCmd->setFont(f);
    g0->addWidget(TxtCmd, 1);
    auto* col = new QVBoxLayout;
    for (int i = 0; i < 2; ++i) {
        ListaCmds[i] = new QListWidget;
        btCmd[i] = new QPushButton(QStringLiteral("<"));
        auto* h = new QHBoxLayout;
        h->addWidget(btCmd[i]);
        h->addWidget(ListaCmds[i], 1);
        col->addLayout(h, 1);
    }
    for (const char* c : kComandos) ListaCmds[0]->addItem(QString::fromUtf8(c));
    for (const char* c : kExpressoes) ListaCmds[1]->addItem(QString::fromUtf8(c));
    const char* letras[5] = {"A+", "A-", "Campo de Filtro", "Novo Comando SQL", "Ficheiro Temp."};
    auto* gl = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        brLetra[i] = new QPushButton(QString::fromUtf8(letras[i]));
        // A+ and A- share row 0; buttons 2 to 4 take rows 1 to 3 across both columns.
        gl->addWidget(brLetra[i], i < 2 ? 0 : i - 1, i < 2 ? i : 0, 1, i < 2 ? 1 : 2);
        connect(brLetra[i], &QPushButton::clicked, this, [this, i] { Letra(i); });
    }
    col->addLayout(gl);
    btVaiSQL = new QPushButton(QStringLiteral(">>"));
    btExport = new QPushButton(QStringLiteral("Exportar para Listagem"));
    btSenha = new QPushButton(QStringLiteral("Senha"));
    OKButton = new QPushButton(QStringLiteral("OK"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    for (QPushButton* b : {btVaiSQL, btExport, btSenha, OKButton, CancelButton}) {
        // Keeps Enter in another field from pressing one of these, above all OK or Cancel.
        b->setAutoDefault(false);
        col->addWidget(b);
    }
    g0->addLayout(col);
    tab->addTab(p0, QStringLiteral("EDIÇÃO DE COMANDOS"));

    auto* p1 = new QWidget;
    auto* g1 = new QHBoxLayout(p1);
    auto* esq = new QVBoxLayout;
    TxtSQL = new QPlainTextEdit(QStringLiteral("SELECT * FROM ..."));
    TxtSQL->setFont(f);
    TxtSQL->setMaximumHeight(140);
    GridEX1 = new QTableWidget;
    esq->addWidget(TxtSQL);
    esq->addWidget(GridEX1, 1);
    g1->addLayout(esq, 1);
    auto* dir = new QVBoxLayout;
    auto* ht = new QHBoxLayout;
    ListaTabelas = new QComboBox;
    LoadTab = new QPushButton(QStringLiteral("..."));
    ht->addWidget(ListaTabelas, 1);
    ht->addWidget(LoadTab);
    dir->addLayout(ht);
    ListaCampos = new QListWidget;
    dir->addWidget(ListaCampos, 1);
    auto* hs = new QHBoxLayout;
    hs->addWidget(new QLabel(QStringLiteral("Tempo")));
    NumSeg = new QSpinBox;
    NumSeg->setRange(0, 3600);
    // Offers at least 45 seconds: a configured 30 shows as 45, while 120 is kept.
    NumSeg->setValue(std::max(45, DV2004RotinasBase::Valores().TempoComando));
    hs->addWidget(NumSeg);
    hs->addWidget(new QLabel(QStringLiteral("Seg.")));
    dir->addLayout(hs);
    btSel = new QPushButton(QStringLiteral("SELECT (F10)"));
    btSaiSQL = new QPushButton(QStringLiteral("<<"));
    dir->addWidget(btSel);
    dir->addWidget(btSaiSQL);
    g1->addLayout(dir);
    tab->addTab(p1, QStringLiteral("ANALIZAR TABELAS"));

    // The password gate.
    auto* entrada = new QWidget;
    auto* ge = new QGridLayout(entrada);
    auto* titulo = new QLabel(QStringLiteral("Controlo de Accesso"));
    ge->addWidget(titulo, 0, 0, 1, 2, Qt::AlignHCenter);
    ge->addWidget(new QLabel(QStringLiteral(" Senha :")), 1, 0);
    txtSenha = new QLineEdit;
    txtSenha->setEchoMode(QLineEdit::Password);
    ge->addWidget(txtSenha, 1, 1);
    lblConf = new QLabel(QStringLiteral(" Confirmação"));
    txtConf = new QLineEdit;
    txtConf->setEchoMode(QLineEdit::Password);
    ge->addWidget(lblConf, 2, 0);
    ge->addWidget(txtConf, 2, 1);
    Botao[0] = new QPushButton(QStringLiteral("Confirmar"));
    Botao[1] = new QPushButton(QStringLiteral("Abandonar"));
    ge->addWidget(Botao[0], 3, 0);
    ge->addWidget(Botao[1], 3, 1);
    ge->setRowStretch(4, 1);
    estados->addWidget(entrada);

    connect(Botao[0], &QPushButton::clicked, this, &frm2004ListaEscSQL::Confirmar);
    connect(Botao[1], &QPushButton::clicked, this, &frm2004ListaEscSQL::Abandonar);
    connect(btSenha, &QPushButton::clicked, this, &frm2004ListaEscSQL::NovaSenha);
    connect(btCmd[0], &QPushButton::clicked, this, &frm2004ListaEscSQL::InsereComando);
    connect(btCmd[1], &QPushButton::clicked, this, &frm2004ListaEscSQL::InsereExpressao);
    connect(btVaiSQL, &QPushButton::clicked, this, [this] { tab->setCurrentIndex(1); TxtSQL->setFocus(); });
    connect(btSaiSQL, &QPushButton::clicked, this, [this] { tab->setCurrentIndex(0); TxtCmd->setFocus(); });
    connect(btExport, &QPushButton::clicked, this, &frm2004ListaEscSQL::Exportar);
    connect(LoadTab, &QPushButton::clicked, this, &frm2004ListaEscSQL::CarregaTabelas);
    // activated comes only from the user's choice, so filling the list in CarregaTabelas does not
    // read the columns of a table.
    connect(ListaTabelas, &QComboBox::activated, this, [this](int) { CarregaCampos(); });
    connect(ListaCampos, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
        TxtSQL->insertPlainText(i->text());
        TxtSQL->setFocus();
    });
    connect(btSel, &QPushButton::clicked, this, &frm2004ListaEscSQL::TestaSQL);
    connect(OKButton, &QPushButton::clicked, this, &frm2004ListaEscSQL::Aceitar);
    connect(CancelButton, &QPushButton::clicked, this, &frm2004ListaEscSQL::Cancelar);

    // The box works with plain line feeds. CR LF is replaced first, or each such break would
    // become two; TextoFinal puts the original style back.
    TxtCmd->setPlainText(QString(lista->cmdSQL).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n'));
    connect(TxtCmd, &QPlainTextEdit::textChanged, this, [this] { alterado_ = true; });
    // The password page comes first when editing is off or a password is set. With editing off and
    // no password, no entry opens the editor, since Confirmar never accepts an empty password.
    if (!lista->EditaSQL || !lista->Senha.trimmed().isEmpty()) mostraSenha(false);
    else mostraEdicao();
    bOk = true;
    // Filling the box is not an edit; changes count from here.
    alterado_ = false;
    resize(800, 600);
}

frm2004ListaEscSQL::~frm2004ListaEscSQL() = default;

bool frm2004ListaEscSQL::EmEdicao() const { return estados->currentIndex() == 0; }

// Also ends the new password mode, so a later visit to the password page starts as a plain check.
void frm2004ListaEscSQL::mostraEdicao()
{
    novaSenha_ = false;
    lblConf->hide();
    txtConf->hide();
    estados->setCurrentIndex(0);
    tab->setCurrentIndex(0);
}

// One page serves two uses: asking for the current password, or with nova setting a new one, when
// the confirmation row shows too. Both boxes are emptied, so nothing typed earlier remains.
void frm2004ListaEscSQL::mostraSenha(bool nova)
{
    novaSenha_ = nova;
    lblConf->setVisible(nova);
    txtConf->setVisible(nova);
    txtSenha->clear();
    txtConf->clear();
    estados->setCurrentIndex(1);
    txtSenha->setFocus();
}

// Acts on novaSenha_: either stores a new password or checks the one typed to open the editor.
void frm2004ListaEscSQL::Confirmar()
{
    if (novaSenha_) {
        // A mismatch keeps the old password, and both outcomes return to the editor. Two empty
        // boxes match, which stores an empty password.
        if (txtSenha->text() != txtConf->text()) {
            RotinasPosto::MostraMsgBox(QStringLiteral("SENHA INVÁLIDA OU NÃO CONFIRMADA."), 64, kTituloEditorSQL);
        } else {
            myLista->Senha = txtSenha->text();
            RotinasPosto::MostraMsgBox(QStringLiteral("SENHA ALTERADA COM SUCESSO."), 64, kTituloEditorSQL);
        }
        mostraEdicao();
        return;
    }
    // Tested before the comparison: three wrong entries each show the message, and the fourth
    // press closes the dialog whatever was typed.
    if (nTentativas_ >= 3) {
        bOk = false;
        // Set before hiding, so that a close event arriving meanwhile passes without a question.
        fechando_ = true;
        hide();
        done(QDialog::Rejected);
        return;
    }
    // The comparison is exact, capitals and spaces included.
    if (!myLista->Senha.isEmpty() && txtSenha->text() == myLista->Senha) {
        mostraEdicao();
        return;
    }
    RotinasPosto::MostraMsgBox(QStringLiteral("Senha de Acesso à listagem é Incorrecta"), 64, kTituloEditorSQL);
    ++nTentativas_;
    txtSenha->setFocus();
}

// While a new password is being set, this only returns to the editor with the old one kept; at the
// entry check it closes the dialog with bOk false.
void frm2004ListaEscSQL::Abandonar()
{
    if (novaSenha_) {
        mostraEdicao();
        return;
    }
    bOk = false;
    fechando_ = true;
    hide();
    done(QDialog::Rejected);
}

void frm2004ListaEscSQL::NovaSenha() { mostraSenha(true); }

void frm2004ListaEscSQL::InsereTexto(const QString& texto)
{
    QTextCursor c = TxtCmd->textCursor();
    c.insertText(texto); // replaces the selection; the caret ends after the text
    // textCursor gives a copy, so the moved caret has to be handed back to the box.
    TxtCmd->setTextCursor(c);
    TxtCmd->setFocus();
}

void frm2004ListaEscSQL::InsereComando()
{
    if (!ListaCmds[0]->currentItem()) return;
    InsereTexto(QStringLiteral("#[ /* ... */ \n") + ListaCmds[0]->currentItem()->text() + QStringLiteral("\n]#\n"));
}

void frm2004ListaEscSQL::InsereExpressao()
{
    if (!ListaCmds[1]->currentItem()) return;
    InsereTexto(ListaCmds[1]->currentItem()->text());
}

// Buttons 0 and 1 change the letter size; the others insert their text from kRapidos.
void frm2004ListaEscSQL::Letra(int i)
{
    if (i >= 2) {
        InsereTexto(QString::fromUtf8(kRapidos[i - 2]));
        return;
    }
    QFont f = TxtCmd->font();
    // The limits are tested before the step. From 9.75, A+ gives 11.75, 13.75 and 15.75 and then
    // stops; A- comes back down to 9.75 and stops there.
    if (i == 0 && f.pointSizeF() <= 14) f.setPointSizeF(f.pointSizeF() + 2);
    else if (i == 1 && f.pointSizeF() >= 10) f.setPointSizeF(f.pointSizeF() - 2);
    TxtCmd->setFont(f);
}

// Prefers the caller's connection. Otherwise one is opened on first use and kept for the following
// calls, so browsing tables does not connect each time.
db::Connection& frm2004ListaEscSQL::ligacao()
{
    if (cn_) return *cn_;
    if (!propria_) {
        propria_ = std::make_unique<db::Connection>();
        propria_->Open(DV2004RotinasBase::Valores().LigacaoPrincipal);
    }
    return *propria_;
}

void frm2004ListaEscSQL::CarregaTabelas()
{
    // Emptied before the query, so a failure leaves no names from an earlier load.
    ListaTabelas->clear();
    db::Connection& cn = ligacao();
    // Each engine keeps its table names in its own catalogue; anything but PostgreSQL is read as
    // SQLite. Names starting with DT, in capitals or not, are left out, as are SQLite's internal
    // tables.
    const QString sql = cn.engine() == db::Engine::PostgreSQL
                            ? QStringLiteral("SELECT table_name AS Nome FROM information_schema.tables WHERE table_schema = current_schema() "
                                             "AND table_type = 'BASE TABLE' AND UPPER(table_name) NOT LIKE 'DT%' ORDER BY table_name")
                            : QStringLiteral("SELECT name AS Nome FROM sqlite_master WHERE type = 'table' AND UPPER(name) NOT LIKE 'DT%' "
                                             "AND name NOT LIKE 'sqlite%' ORDER BY name");
    const db::Recordset r = cn.OpenRecordset(sql);
    if (!r.ok()) {
        RotinasPosto::MostraMsgBox(platform::semTextoMotor(db::falhaLigacaoListagem(cn).texto()), 64, kTituloEditorSQL);
        return;
    }
    // Advancing changes the recordset, so the loop walks a copy of the constant one.
    for (db::Recordset l = r; !l.Eof(); l.MoveNext()) ListaTabelas->addItem(l.Text(0).trimmed());
}

void frm2004ListaEscSQL::CarregaCampos()
{
    ListaCampos->clear();
    if (ListaTabelas->currentText().isEmpty()) return;
    // Only the column names are wanted, so one row is enough, and an empty table still gives them.
    // Both engines accept LIMIT and the quoted name.
    const db::Recordset r = ligacao().OpenRecordset(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(identificador(ListaTabelas->currentText())));
    if (!r.ok()) return;
    for (int i = 0; i < r.FieldCount(); ++i) ListaCampos->addItem(r.FieldName(i));
}

// Runs the typed query and shows its rows in the grid. A failure to connect, a refused text and a
// database error all end in the same handler, and the grid then keeps its previous content.
void frm2004ListaEscSQL::TestaSQL()
{
    // The text tried on a connection of its own that only reads, as a listing's query runs.
    const QString texto = TxtSQL->toPlainText().trimmed();
    db::LigacaoUtilizador leitura(ligacao(), db::LigacaoUtilizador::Leitura);
    db::Connection& cn = leitura.cn();
    // Rolled back on success as well as on failure, so a trial leaves nothing behind.
    db::Transaccao t(cn);
    try {
        if (!leitura.ok()) throw db::DbError(-1, leitura.abertura().paraRegisto(), {}, leitura.abertura());
        // The refusal comes before the query is sent; an empty answer means the text may run.
        if (const QString recusa = db::recusaSoLeitura(texto); !recusa.isEmpty()) throw db::DbError(-1, recusa, texto);
        const db::Recordset r = cn.Query(texto);
        // Ends the transaction before the grid is filled. The rows are read after this point, so
        // the recordset must hold them by itself.
        t.Rollback();
        GridEX1->clear();
        GridEX1->setColumnCount(r.FieldCount());
        // The size comes first, because QTableWidget accepts cells only inside its current rows
        // and columns.
        GridEX1->setRowCount(r.RecordCount());
        QStringList cab;
        for (int i = 0; i < r.FieldCount(); ++i) cab << r.FieldName(i);
        GridEX1->setHorizontalHeaderLabels(cab);
        int linha = 0;
        for (db::Recordset l = r; !l.Eof(); l.MoveNext(), ++linha)
            for (int i = 0; i < l.FieldCount(); ++i) GridEX1->setItem(linha, i, new QTableWidgetItem(l.Text(i)));
    } catch (const db::DbError& e) {
        // The transaction ends before the message, so it is not held open while the user reads.
        t.Rollback();
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO EXECUTAR O COMANDO"), e.number(), e.description());
    }
}

// Writes one "#SL:" line per line of the script: "A", CR LF, "B" gives "#SL:A" and "#SL:B", each
// ended by CR LF. It splits only at CR LF, so the caller must bring the breaks to that form. An
// empty script gives one bare "#SL:" line.
QByteArray frm2004ListaEscSQL::LinhasExportacao(const QString& script)
{
    QByteArray b;
    for (QString peca : script.split(QStringLiteral("\r\n"))) {
        // A lone CR or LF left in a piece would break its line in two in the file, and the second
        // half would lack the prefix.
        peca.remove(u'\r').remove(u'\n');
        b += platform::TextFile::encode(QStringLiteral("#SL:") + peca) + "\r\n";
    }
    return b;
}

// The script as it should be stored. Without edits it is the original itself, as the box has
// already changed its line breaks.
QString frm2004ListaEscSQL::TextoFinal() const
{
    if (!alterado_) return original_;
    QString fim = QStringLiteral("\n");
    // An edited script gets one style throughout: CR LF if the original had any, otherwise CR if
    // it had any, otherwise LF. Mixed breaks thus become uniform.
    if (original_.contains(QStringLiteral("\r\n"))) fim = QStringLiteral("\r\n");
    else if (original_.contains(u'\r')) fim = QStringLiteral("\r");
    return TxtCmd->toPlainText().replace(u'\n', fim);
}

// Writes the text as it is in the box to a fixed file, replacing the last export, and opens it in
// the viewer. The listing is not changed, and the editor stays open with its edits pending.
void frm2004ListaEscSQL::Exportar()
{
    const QString pasta = Pasta.isEmpty() ? DV2004RotinasBase::PastaPrograma() : Pasta;
    const QString caminho = QDir(pasta).filePath(QStringLiteral("Tmp_File.txt"));
    // The box's lines as CR LF pieces, so every line of the script is one "#SL:" line.
    QString script = TextoFinal();
    // All breaks become LF before turning into CR LF; replacing LF directly would leave a doubled
    // CR where CR LF already stood.
    script.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\n', QStringLiteral("\r\n"));
    QString erro;
    if (!platform::writeFile(caminho, LinhasExportacao(script), &erro)) {
        // When the file cannot be written the viewer is not opened, as it could show an earlier
        // export.
        DV2004RotinasBase::MostraErro(QStringLiteral("Exportação"), 75, erro);
        return;
    }
    frm2004ListaTxt v(this);
    v.NomeFile = caminho;
    v.exec();
}

// The only path that changes the listing's script. It takes the text without checking the SQL, so
// an incomplete script can be stored too.
void frm2004ListaEscSQL::Aceitar()
{
    fechando_ = true;
    myLista->cmdSQL = TextoFinal();
    bOk = true;
    hide();
    done(QDialog::Accepted);
}

// Asks only when there are edits; a refusal leaves the editor open with the text as it was.
void frm2004ListaEscSQL::Cancelar()
{
    if (alterado_ && !DV2004RotinasBase::MostraInfo(QStringLiteral("IGNORA AS ALTERAÇÕES EFECTUADAS"), QStringLiteral("EDIÇÃO DE SQL"), 3))
        return;
    fechando_ = true;
    bOk = false;
    hide();
    done(QDialog::Rejected);
}

void frm2004ListaEscSQL::reject()
{
    // Escape and the window's close button: asked as the window's closing.
    if (fechando_) {
        // The question was already settled by the method that set the flag.
        QDialog::reject();
        return;
    }
    // Any answer other than 6 keeps the dialog open.
    if (alterado_ && RotinasPosto::MostraMsgBox(QStringLiteral("Comando SQL Alterado, Ignora alterações"), 36, kTituloEditorSQL) != 6) return;
    bOk = false;
    // Set before the base call, so that a close event during it does not ask the same question
    // again.
    fechando_ = true;
    QDialog::reject();
}

// Applies the rule of reject to a close event that comes directly to the window. Ignoring the
// event is what keeps the window open.
void frm2004ListaEscSQL::closeEvent(QCloseEvent* e)
{
    if (fechando_) {
        e->accept();
        return;
    }
    if (alterado_ && RotinasPosto::MostraMsgBox(QStringLiteral("Comando SQL Alterado, Ignora alterações"), 36, kTituloEditorSQL) != 6) {
        e->ignore();
        return;
    }
    // The caller reads bOk to learn that the script was not accepted; the listing's cmdSQL is
    // still as it was.
    bOk = false;
    fechando_ = true;
    e->accept();
}
