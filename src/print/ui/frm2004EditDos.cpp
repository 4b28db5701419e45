#include "print/ui/frm2004EditDos.h"
#include "print/ui/frmEditorAbout.h"
#include "base/ExecutaEEspera.h"
#include "base/ValoresPrograma.h"
#include "ui/RotinasAjuda.h"

#include "print/TesteSQLModelo.h"
#include "print/VisualizacaoModelo.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* kEditDosPergunta = "ALTEROU O(S) MODELO(S). DESEJA GRAVAR?";

// The printer definition of a template: its path with "txt" for its last three characters.
QString editDosDefinicao(const QString& pcf) { return pcf.isEmpty() ? QString() : pcf.left(pcf.size() - 3) + QStringLiteral("txt"); }

QFont editDosFonte()
{
    QFont f(QStringLiteral("Lucida Console"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSize(10);
    return f;
}

} // namespace

QString frm2004EditDos::DefinicaoPorOmissao()
{
    static const char* linhas[] = {"RESET=000,000", "COND=000,000,000,000", "FIMCOND=000,000,000,000", "SUBLINHADO=000,000,000",
                                   "FIMSUBL=000,000,000", "LARGO=000,000,000", "FIMLARGO=000,000,000", "NORMAL=000,000,000,000",
                                   "SALTO=000,000", "SALTO_b=000,000,000,000,000", "ESP1=000,000", "ESP2=000,000", "ESP3=000,000",
                                   "ESP4=000,000", "ESP5=000,000", "ESP6=000,000", "GAVETA=000", "PRINTER=.\\PRINTER.TXT", "TOPO=0",
                                   "FINAL=0", "CMD=", "CANCELMSG=1", "LINHAS=0", "RESUMO=0"};
    QString r;
    for (const char* l : linhas) r += QString::fromLatin1(l) + QStringLiteral("\r\n");
    return r;
}

frm2004EditDos::frm2004EditDos(db::Connection* cn, QWidget* parent) : QDialog(parent), cn_(cn)
{
    setObjectName(QStringLiteral("frm2004EditDos"));
    setWindowTitle(QStringLiteral("Edição de Modelos DOS"));
    montaEcra();
    for (int i = 0; i < ModeloPCF::NComandos; ++i) ListCmdA->addItem(ModeloPCF::NomeComando(i));
    ListCmdA->setCurrentRow(0);
    NovoModelo();
    EcraTxt->clear();
    alterado_ = false;
}

void frm2004EditDos::montaEcra()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(4);

    auto* menus = new QMenuBar(this);
    QMenu* geral = menus->addMenu(QStringLiteral("&Geral"));
    geral->addAction(QStringLiteral("Novo"), this, [this] { NovoModelo(); });
    geral->addAction(QStringLiteral("Abrir Modelo"), this, [this] { AbrirModelo(); });
    geral->addAction(QStringLiteral("Gravar"), this, [this] { GravarModelo(); });
    geral->addAction(QStringLiteral("Gravar como..."), this, [this] { GravarModeloComo(); });
    geral->addAction(QStringLiteral("Sair"), this, [this] { close(); });
    QMenu* ver = menus->addMenu(QStringLiteral("&Ver"));
    ver->addAction(QStringLiteral("Visualizar Modelo"), this, [this] {
        if (!caminhoPcf_.isEmpty()) VisualizarModelo();
    });
    QMenu* sobre = menus->addMenu(QStringLiteral("&Sobre"));
    sobre->addAction(QStringLiteral("Ajuda"), this, [this] { Ajuda(AjudaEcra); });
    sobre->addAction(QStringLiteral("Acerca de ..."), this, [this] {
        frmEditorAbout a(this);
        a.exec();
    });
    raiz->setMenuBar(menus);

    barra_ = new QToolBar(this);
    barra_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto botao = [this](const char* chave, const QString& texto, const QString& dica, auto&& accao) {
        QAction* a = barra_->addAction(texto, this, accao);
        a->setObjectName(QString::fromLatin1(chave));
        a->setToolTip(dica);
        return a;
    };
    botao("OPEN", QStringLiteral("Abrir"), QStringLiteral("Abrir modelo"), [this] { AbrirModelo(); });
    botao("NEW", QStringLiteral("Novo"), QStringLiteral("Novo "), [this] { NovoModelo(); });
    botao("SAVE", QStringLiteral("Guardar"), QStringLiteral("Guardar"), [this] { GravarModelo(); });
    botao("SAVEAS", QStringLiteral("Como"), QStringLiteral("Guardar como"), [this] { GravarModeloComo(); });
    botao("VER", QStringLiteral("Ver"), QStringLiteral("Visualizar modelo"), [this] {
        if (!caminhoPcf_.isEmpty()) VisualizarModelo();
    });
    auto menuInsere = [this](const char* chave, const QString& texto, const QString& dica,
                             const std::vector<CatalogoModelos::EntradaMenu>& entradas) {
        auto* m = new QMenu(this);
        for (const auto& e : entradas) {
            if (e.legenda.isEmpty()) {
                m->addSeparator();
                continue;
            }
            const QString t = e.texto;
            m->addAction(e.legenda, this, [this, t] {
                if (sstabModelos->currentIndex() == 0) InsereTexto(t);
            });
        }
        auto* b = new QToolButton(barra_);
        b->setObjectName(QString::fromLatin1(chave));
        b->setText(texto);
        b->setToolTip(dica);
        b->setMenu(m);
        b->setPopupMode(QToolButton::InstantPopup);
        barra_->addWidget(b);
    };
    menuInsere("EMPRESA", QStringLiteral("Empresa"), QStringLiteral("Campos comuns "), CatalogoModelos::CamposEmpresa());
    menuInsere("CONF", QStringLiteral("Controlos"), QStringLiteral("Campos de formatação "), CatalogoModelos::ControlosImpressora());
    botao("MENOS", QStringLiteral("A-"), QString(), [this] {
        QFont f = EcraPcf->font();
        if (f.pointSize() > 4) f.setPointSize(f.pointSize() - 1);
        EcraPcf->setFont(f);
    });
    botao("MAIS", QStringLiteral("A+"), QString(), [this] {
        QFont f = EcraPcf->font();
        if (f.pointSize() < 48) f.setPointSize(f.pointSize() + 1);
        EcraPcf->setFont(f);
    });
    botao("HELP", QStringLiteral("Ajuda"), QStringLiteral("Ajuda"), [this] { Ajuda(AjudaEcra); });
    botao("SAIR", QStringLiteral("Sair"), QStringLiteral("Sair"), [this] { close(); });
    raiz->addWidget(barra_);

    // Kind, line types and fields.
    auto* topo = new QHBoxLayout;
    FrTipoModelo = new QGroupBox(QStringLiteral("TIPO DE MODELO"), this);
    FrTipoModelo->setObjectName(QStringLiteral("FrTipoModelo"));
    auto* gTipos = new QGridLayout(FrTipoModelo);
    gTipos->setContentsMargins(4, 2, 4, 2);
    for (const auto& t : CatalogoModelos::Tipos()) {
        auto* o = new QRadioButton(t.legenda, FrTipoModelo);
        o->setObjectName(QStringLiteral("OptTpModelo%1").arg(t.indice));
        OptTpModelo[size_t(t.indice)] = o;
        gTipos->addWidget(o, t.indice / 2, t.indice % 2);
        connect(o, &QRadioButton::clicked, this, [this, i = t.indice] { EscolheTipo(i); });
    }
    topo->addWidget(FrTipoModelo);
    auto grelha = [this](const char* nome, const QString& titulo, const QStringList& cabecalhos) {
        auto* caixa = new QVBoxLayout;
        auto* l = new QLabel(titulo, this);
        caixa->addWidget(l);
        auto* g = new QTableWidget(0, int(cabecalhos.size()), this);
        g->setObjectName(QString::fromLatin1(nome));
        g->setHorizontalHeaderLabels(cabecalhos);
        g->verticalHeader()->hide();
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->horizontalHeader()->setStretchLastSection(true);
        g->setWordWrap(false);
        g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
        g->installEventFilter(this);
        caixa->addWidget(g);
        return std::pair{caixa, g};
    };
    auto [cl, gl] = grelha("GridLinhas", QStringLiteral("LINHAS DO PCF"), {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO DA LINHA")});
    GridLinhas = gl;
    auto [cc, gc] = grelha("GridCampos", QStringLiteral("CÓDIGOS DOS CAMPOS"),
                           {QStringLiteral("DESCRIÇÃO DO CAMPO"), QStringLiteral("CÓDIGO"), QStringLiteral("ALINH."),
                            QStringLiteral("TAMANHO"), QStringLiteral("FORMATO")});
    GridCampos = gc;
    topo->addLayout(cl, 2);
    topo->addLayout(cc, 3);
    auto* cima = new QWidget;
    cima->setLayout(topo);
    // On the definition and SQL tabs a frame with the help of the printer definition covers
    // the kind and the grids, which serve only the template text.
    FrTxt = new QFrame;
    FrTxt->setObjectName(QStringLiteral("FrTxt"));
    FrTxt->setFrameShape(QFrame::StyledPanel);
    auto* lt = new QVBoxLayout(FrTxt);
    lt->setContentsMargins(2, 2, 2, 2);
    LblAjudaTxt = new QPushButton(QStringLiteral("\"Click\" para Obter Ajuda"));
    LblAjudaTxt->setFlat(true);
    LblAjudaTxt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(LblAjudaTxt, &QPushButton::clicked, this, [this] { Ajuda(AjudaDefinicao); });
    lt->addWidget(LblAjudaTxt);
    pilhaTopo_ = new QStackedWidget(this);
    pilhaTopo_->addWidget(cima);
    pilhaTopo_->addWidget(FrTxt);
    pilhaTopo_->setMaximumHeight(190);
    raiz->addWidget(pilhaTopo_);
    connect(GridLinhas, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { InsereLinha(r); });
    connect(GridCampos, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { InsereCampo(r); });
    connect(GridCampos, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (aCarregar_ || r < 0 || r >= int(campos_.size())) return;
        const QString t = GridCampos->item(r, c)->text();
        if (c == 2) campos_[size_t(r)].alinhamento = t.trimmed() == u"E" ? 0 : t.trimmed() == u"C" ? 1 : 2;
        else if (c == 3) campos_[size_t(r)].largura = t;
        else if (c == 4) campos_[size_t(r)].formato = t;
    });

    LblModelo = new QLabel(this);
    LblModelo->setObjectName(QStringLiteral("LblModelo"));
    raiz->addWidget(LblModelo);

    sstabModelos = new QTabWidget(this);
    sstabModelos->setObjectName(QStringLiteral("sstabModelos"));
    // Tab 0: the template, and its preview in place of it.
    auto* t0 = new QWidget;
    auto* l0 = new QVBoxLayout(t0);
    EcraPcf = new QPlainTextEdit(t0);
    EcraPcf->setObjectName(QStringLiteral("EcraPcf"));
    EcraPcf->setLineWrapMode(QPlainTextEdit::NoWrap);
    EcraPcf->setFont(editDosFonte());
    EcraPcf->installEventFilter(this);
    EcrVerPcf = new QPlainTextEdit(t0);
    EcrVerPcf->setObjectName(QStringLiteral("EcrVerPcf"));
    EcrVerPcf->setReadOnly(true);
    EcrVerPcf->setLineWrapMode(QPlainTextEdit::NoWrap);
    EcrVerPcf->hide();
    BtFechaVer = new QPushButton(QStringLiteral("Cancelar Visualização"), t0);
    BtFechaVer->setObjectName(QStringLiteral("BtFechaVer"));
    BtFechaVer->hide();
    connect(BtFechaVer, &QPushButton::clicked, this, [this] { FechaVisualizacao(); });
    l0->addWidget(BtFechaVer, 0, Qt::AlignRight);
    l0->addWidget(EcraPcf);
    l0->addWidget(EcrVerPcf);
    sstabModelos->addTab(t0, QStringLiteral("Controlo (*.pcf)"));
    // Tab 1: the printer definition.
    auto* t1 = new QWidget;
    auto* l1 = new QVBoxLayout(t1);
    EcraTxt = new QPlainTextEdit(t1);
    EcraTxt->setObjectName(QStringLiteral("EcraTxt"));
    EcraTxt->setFont(editDosFonte());
    EcraTxt->installEventFilter(this);
    l1->addWidget(EcraTxt);
    sstabModelos->addTab(t1, QStringLiteral("Configuração (*.txt)"));
    // Tab 2: the command slots and their test.
    auto* t2 = new QWidget;
    auto* l2 = new QHBoxLayout(t2);
    ListCmdA = new QListWidget(t2);
    ListCmdA->setObjectName(QStringLiteral("ListCmdA"));
    ListCmdA->setMaximumWidth(70);
    l2->addWidget(ListCmdA);
    TxtSQL = new QPlainTextEdit(t2);
    TxtSQL->setObjectName(QStringLiteral("TxtSQL"));
    TxtSQL->setFont(editDosFonte());
    l2->addWidget(TxtSQL, 1);
    auto* botoes = new QVBoxLayout;
    BtSql[0] = new QPushButton(QStringLiteral("ANULAR"), t2);
    BtSql[1] = new QPushButton(QStringLiteral("GUARDAR"), t2);
    Command1 = new QPushButton(QStringLiteral("Verificar SQL"), t2);
    BtSql[0]->setObjectName(QStringLiteral("BtSql0"));
    BtSql[1]->setObjectName(QStringLiteral("BtSql1"));
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* ligacao = new QLabel(QStringLiteral("Ligação do posto"), t2);
    ligacao->setWordWrap(true);
    botoes->addWidget(ligacao);
    botoes->addWidget(BtSql[0]);
    botoes->addWidget(BtSql[1]);
    botoes->addStretch();
    botoes->addWidget(Command1);
    l2->addLayout(botoes);
    sstabModelos->addTab(t2, QStringLiteral("SQL de Apoio"));
    raiz->addWidget(sstabModelos, 1);

    connect(ListCmdA, &QListWidget::currentRowChanged, this, [this](int i) { mostraSlot(i); });
    connect(TxtSQL, &QPlainTextEdit::textChanged, this, [this] {
        if (aCarregar_) return;
        BtSql[0]->setEnabled(true);
        BtSql[1]->setEnabled(true);
        ListCmdA->setEnabled(false);
    });
    connect(BtSql[0], &QPushButton::clicked, this, [this] { mostraSlot(ListCmdA->currentRow()); });
    connect(BtSql[1], &QPushButton::clicked, this, [this] {
        const int i = ListCmdA->currentRow();
        if (i >= 0 && i < ModeloPCF::NComandos) comandos_[size_t(i)] = TxtSQL->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
        mostraSlot(i);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { TestarSQL(); });
    connect(sstabModelos, &QTabWidget::currentChanged, this, [this](int i) { mudaSeparador(i); });

    setMinimumSize(785, 491); // 11,775 x 7,365 twips
    resize(785, 491);
    installEventFilter(this);
}

void frm2004EditDos::mostraSlot(int i)
{
    aCarregar_ = true;
    TxtSQL->setPlainText(i >= 0 && i < ModeloPCF::NComandos ? QString(comandos_[size_t(i)]).remove(u'\r') : QString());
    aCarregar_ = false;
    BtSql[0]->setEnabled(false);
    BtSql[1]->setEnabled(false);
    ListCmdA->setEnabled(true);
}

void frm2004EditDos::limpaGrelhas()
{
    aCarregar_ = true;
    GridLinhas->setRowCount(0);
    GridCampos->setRowCount(0);
    campos_.clear();
    linhas_.clear();
    aCarregar_ = false;
}

void frm2004EditDos::preencheGrelhas()
{
    aCarregar_ = true;
    linhas_ = CatalogoModelos::Linhas(tipo_);
    campos_ = CatalogoModelos::Campos(tipo_);
    auto so = [](const QString& t) {
        auto* i = new QTableWidgetItem(t);
        i->setFlags(i->flags() & ~Qt::ItemIsEditable);
        return i;
    };
    GridLinhas->setRowCount(int(linhas_.size()));
    for (int r = 0; r < int(linhas_.size()); ++r) {
        GridLinhas->setItem(r, 0, so(linhas_[size_t(r)].codigo));
        GridLinhas->setItem(r, 1, so(linhas_[size_t(r)].descricao));
    }
    GridCampos->setRowCount(int(campos_.size()));
    for (int r = 0; r < int(campos_.size()); ++r) {
        const auto& c = campos_[size_t(r)];
        GridCampos->setItem(r, 0, so(c.descricao));
        GridCampos->setItem(r, 1, so(c.codigo));
        GridCampos->setItem(r, 2, new QTableWidgetItem(CatalogoModelos::LetraAlinhamento(c.alinhamento)));
        GridCampos->setItem(r, 3, new QTableWidgetItem(c.largura));
        GridCampos->setItem(r, 4, new QTableWidgetItem(c.formato));
    }
    GridLinhas->resizeColumnToContents(0);
    GridCampos->setColumnWidth(0, 170);
    for (int c = 1; c < 4; ++c) GridCampos->setColumnWidth(c, 72);
    aCarregar_ = false;
}

void frm2004EditDos::EscolheTipo(int indice)
{
    const auto& tipos = CatalogoModelos::Tipos();
    for (auto* o : OptTpModelo) o->setAutoExclusive(false);
    for (size_t i = 0; i < OptTpModelo.size(); ++i) OptTpModelo[i]->setChecked(int(i) == indice);
    for (auto* o : OptTpModelo) o->setAutoExclusive(true);
    topicoPcf_ = indice >= 0 && indice < int(tipos.size()) ? 50001 + indice : AjudaEcra;
    if (indice < 0 || indice >= int(tipos.size())) {
        tipo_.clear();
        limpaGrelhas();
        return;
    }
    tipo_ = tipos[size_t(indice)].codigo;
    preencheGrelhas();
}

void frm2004EditDos::mostraCaminho()
{
    if (novo_) LblModelo->clear();
    else LblModelo->setText(sstabModelos->currentIndex() == 0 ? caminhoPcf_ : caminhoTxt_);
}

void frm2004EditDos::mudaSeparador(int i)
{
    for (int t = 0; t < sstabModelos->count(); ++t) sstabModelos->widget(t)->setEnabled(t == i);
    pilhaTopo_->setCurrentIndex(i == 0 ? 0 : 1);
    BtFechaVer->setVisible(i == 0 && verOn_);
    mostraCaminho();
}

void frm2004EditDos::InsereTexto(const QString& texto)
{
    if (verOn_) return;
    EcraPcf->textCursor().insertText(texto); // replaces the selection; the caret follows it
    EcraPcf->setFocus();
    alterado_ = true;
}

void frm2004EditDos::InsereCampo(int linha)
{
    if (linha < 0 || linha >= int(campos_.size())) return;
    InsereTexto(CatalogoModelos::Marca(campos_[size_t(linha)]));
}

void frm2004EditDos::InsereLinha(int linha)
{
    if (linha < 0 || linha >= int(linhas_.size())) return;
    InsereTexto(u'#' + linhas_[size_t(linha)].codigo.trimmed() + u':');
}

void frm2004EditDos::NovoModelo()
{
    if (verOn_) return;
    if (alterado_ && !perguntaGravar(false, nullptr)) return;
    novo_ = true;
    EcraPcf->clear();
    EcraTxt->setPlainText(DefinicaoPorOmissao());
    EscolheTipo(-1);
    comandos_.fill(QString());
    ListCmdA->setCurrentRow(0);
    mostraSlot(0);
    alterado_ = false;
    mostraCaminho();
}

// Yes saves; false when the operator cancelled or the save failed (nothing is lost).
bool frm2004EditDos::perguntaGravar(bool comCancelar, bool* cancelado)
{
    const int r = RotinasPosto::MostraMsgBox(QString::fromUtf8(kEditDosPergunta), (comCancelar ? 3 : 4) + 32, windowTitle());
    if (cancelado) *cancelado = r == 2;
    if (r == 2) return false;
    if (r == 6) return GravarModelo();
    return true;
}

void frm2004EditDos::AbrirModelo()
{
    if (verOn_) return;
    if (alterado_ && !perguntaGravar(false, nullptr)) return;
    base::PedidoFicheiro p;
    p.titulo = QStringLiteral("Abrir Modelos DOS ");
    p.filtros = {QStringLiteral("Configuracao (*.PCF)"), QStringLiteral("*.PCF")};
    p.ficheiro = QStringLiteral("*.PCF");
    p.extensao = QStringLiteral("*.PCF");
    p.flags = 4096;
    const base::RespostaFicheiro r = base::servicos().escolheFicheiro(p);
    if (!r.escolhido || r.caminho.isEmpty()) return;
    AbreFicheiro(r.caminho);
}

void frm2004EditDos::AbreFicheiro(const QString& caminho)
{
    caminhoPcf_ = caminho;
    caminhoTxt_ = editDosDefinicao(caminho);
    const platform::ResultadoDe<ModeloPCF> m = ModeloPCF::LerFicheiro(caminho);
    if (m) {
        comandos_ = m->Comandos;
        EcraPcf->setPlainText(m->Texto);
        EscolheTipo(CatalogoModelos::IndiceAoAbrir(m->Tipo));
    } else {
        // An unreadable file leaves the slots empty and the text as it was.
        comandos_.fill(QString());
    }
    novo_ = false;
    const std::optional<QByteArray> def = platform::readFile(caminhoTxt_, platform::limits::settings);
    EcraTxt->setPlainText(def && !def->isEmpty() ? platform::TextFile::decode(*def).remove(u'\r') : DefinicaoPorOmissao());
    ListCmdA->setCurrentRow(0);
    mostraSlot(0);
    FrTipoModelo->setEnabled(true);
    alterado_ = false;
    mostraCaminho();
}

bool frm2004EditDos::escreveFicheiros()
{
    ModeloPCF m;
    m.Tipo = tipo_;
    m.Comandos = comandos_;
    m.Texto = EcraPcf->toPlainText();
    if (const platform::Resultado gravado = m.GravarFicheiro(caminhoPcf_); !gravado) {
        RotinasPosto::MostraMsgBox(QStringLiteral("FALHA A GRAVAR O MODELO\r") + gravado.texto(), 16);
        return false;
    }
    QString erro;
    if (EcraTxt->toPlainText().isEmpty()) EcraTxt->setPlainText(DefinicaoPorOmissao());
    QString def = EcraTxt->toPlainText();
    def.remove(u'\r');
    def.replace(u'\n', QStringLiteral("\r\n"));
    if (!platform::writeFile(caminhoTxt_, platform::TextFile::encode(def), &erro)) {
        RotinasPosto::MostraMsgBox(QStringLiteral("FALHA A GRAVAR O MODELO\r") + erro, 16);
        return false;
    }
    alterado_ = false;
    novo_ = false;
    mostraCaminho();
    // Written as typed; a field the kind does not have is named so the author can mend it.
    const QStringList avisos = CatalogoModelos::CamposDesconhecidos(m);
    if (!avisos.isEmpty()) RotinasPosto::MostraMsgBox(QStringLiteral("MODELO GRAVADO COM CAMPOS DESCONHECIDOS\r") + avisos.join(u'\r'), 48);
    return true;
}

bool frm2004EditDos::GravarModelo()
{
    if (verOn_) return false;
    if (novo_) {
        // A new template goes through the save dialog, whatever its path.
        base::PedidoFicheiro p;
        p.gravar = true;
        p.titulo = QStringLiteral("Export to PCF");
        p.filtros = {QStringLiteral("Portable Document Format (*.pcf)"), QStringLiteral(" *.pcf")};
        p.extensao = QStringLiteral("*.pcf");
        p.ficheiro = caminhoPcf_;
        p.flags = 2;
        const base::RespostaFicheiro r = base::servicos().escolheFicheiro(p);
        if (!r.escolhido || r.caminho.isEmpty()) return false;
        caminhoPcf_ = r.caminho;
        caminhoTxt_ = editDosDefinicao(r.caminho);
    }
    return escreveFicheiros();
}

bool frm2004EditDos::GravarModeloComo()
{
    if (verOn_ || caminhoPcf_.isEmpty()) return false;
    base::PedidoFicheiro p;
    p.gravar = true;
    p.titulo = QStringLiteral("Export to PCF");
    p.filtros = {QStringLiteral("Portable Document Format (*.pcf)"), QStringLiteral(" *.pcf")};
    p.extensao = QStringLiteral("*.pcf");
    p.ficheiro = caminhoPcf_;
    p.flags = 2;
    const base::RespostaFicheiro r = base::servicos().escolheFicheiro(p);
    if (!r.escolhido || r.caminho.isEmpty()) {
        mostraCaminho();
        return false;
    }
    caminhoPcf_ = r.caminho;
    caminhoTxt_ = editDosDefinicao(r.caminho);
    return escreveFicheiros();
}

void frm2004EditDos::VisualizarModelo()
{
    if (verOn_ || sstabModelos->currentIndex() != 0) return;
    verOn_ = true;
    EcraPcf->hide();
    BtFechaVer->show();
    FrTipoModelo->setEnabled(false);
    GridLinhas->setEnabled(false);
    GridCampos->setEnabled(false);
    EcrVerPcf->setFont(EcraPcf->font());
    EcrVerPcf->show();
    const VisualizacaoModelo::Resultado r = VisualizacaoModelo::Visualiza(EcraPcf->toPlainText());
    EcrVerPcf->setPlainText(r.texto);
    if (!r.erro.isEmpty()) RotinasPosto::MostraMsgBox(VisualizacaoModelo::Mensagem(r.erro), 0);
}

void frm2004EditDos::FechaVisualizacao()
{
    if (!verOn_) return;
    BtFechaVer->hide();
    EcrVerPcf->hide();
    EcraPcf->show();
    EcraPcf->setFocus();
    FrTipoModelo->setEnabled(true);
    GridLinhas->setEnabled(true);
    GridCampos->setEnabled(true);
    verOn_ = false;
}

void frm2004EditDos::TestarSQL()
{
    QString sql = TxtSQL->toPlainText();
    if (!cn_) {
        RotinasPosto::MostraMsgBox(QStringLiteral("FALHA A O EXECUTAR SQL\rSem ligação à base de dados"), 16);
        return;
    }
    const TesteSQLModelo::Resultado r = TesteSQLModelo::Testa(*cn_, sql.replace(u'\n', u' '));
    RotinasPosto::MostraMsgBox(r.mensagem, r.ok ? 64 : 16);
}

void frm2004EditDos::procura(const QString& texto)
{
    const QString t = EcraPcf->toPlainText();
    const qsizetype i = texto.isEmpty() ? -1 : t.indexOf(texto, posPesquisa_ - 1);
    if (i < 0) {
        posPesquisa_ = 1;
        return;
    }
    QTextCursor c = EcraPcf->textCursor();
    c.setPosition(int(i));
    c.setPosition(int(i + texto.size()), QTextCursor::KeepAnchor);
    EcraPcf->setTextCursor(c);
    EcraPcf->setFocus();
    posPesquisa_ = int(i) + 1 + 2;
}

int frm2004EditDos::TopicoAjuda(const QObject* controlo) const
{
    if (controlo == EcraPcf) return topicoPcf_;
    if (controlo == EcraTxt) return AjudaDefinicao;
    return AjudaEcra;
}

void frm2004EditDos::Ajuda(int topico)
{
    const QString definido = DV2004RotinasBase::Valores().AjudaEditorDos;
    QString ficheiro = definido.isEmpty() ? QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("EditorDos.chm")) : definido;
    DV2004RotinasBase::Valores().AjudaActual = ficheiro;
    DV2004RotinasBase::MostraAjuda(this, topico, ficheiro);
}

bool frm2004EditDos::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    auto selecao = [this](QChar tira) {
        QString s = EcraPcf->textCursor().selectedText();
        if (s.startsWith(tira)) s = s.mid(1);
        return s;
    };
    switch (key) {
    case Qt::Key_F1: Ajuda(TopicoAjuda(o)); return true;
    case Qt::Key_F2: {
        const QString c = selecao(u'#').left(2);
        for (int r = 0; r < int(linhas_.size()); ++r)
            if (linhas_[size_t(r)].codigo.trimmed() == c) {
                GridLinhas->selectRow(r);
                break;
            }
        return true;
    }
    case Qt::Key_F3: {
        const QString c = selecao(u'«').left(3);
        for (int r = 0; r < int(campos_.size()); ++r)
            if (campos_[size_t(r)].codigo.trimmed() == c) {
                GridCampos->selectRow(r);
                break;
            }
        return true;
    }
    case Qt::Key_F5: {
        const int r = GridCampos->currentRow();
        if (r >= 0 && r < int(campos_.size())) procura(campos_[size_t(r)].codigo.trimmed());
        return true;
    }
    case Qt::Key_F6: {
        const int r = GridLinhas->currentRow();
        if (r >= 0 && r < int(linhas_.size())) procura(u'#' + linhas_[size_t(r)].codigo.trimmed());
        return true;
    }
    case Qt::Key_F11:
        if (!EcraPcf->toPlainText().isEmpty()) VisualizarModelo();
        return true;
    case Qt::Key_F12: FechaVisualizacao(); return true;
    case Qt::Key_Insert:
        if (o == GridCampos) {
            InsereCampo(GridCampos->currentRow());
            GridCampos->setFocus();
            return true;
        }
        if (o == GridLinhas) {
            InsereLinha(GridLinhas->currentRow());
            GridLinhas->setFocus();
            return true;
        }
        break;
    default: break;
    }
    const bool seta = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if ((o == EcraPcf && !seta && key != Qt::Key_F1) || (o == EcraTxt && !seta)) alterado_ = true;
    return QDialog::eventFilter(o, e);
}

void frm2004EditDos::closeEvent(QCloseEvent* e)
{
    if (alterado_) {
        bool cancelado = false;
        if (!perguntaGravar(true, &cancelado)) {
            e->ignore();
            return;
        }
    }
    QDialog::closeEvent(e);
}
