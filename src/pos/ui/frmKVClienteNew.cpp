#include "pos/ui/ListaGrelhaRelatorio.h"
#include "pos/ui/frmKVClienteNew.h"

#include "base/RotinasDialogos.h"
#include "base/RotinasCodigos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/LigacaoPrincipal.h"
#include "db/Recordset.h"
#include "pos/ui/CartaoCliente.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/GrelhaDV.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/cls2004Keyboard.h"
#include "ui/RotinasPostoCores.h"
#include "pos/ui/frmRecolha.h"

#include <algorithm>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The list's columns: field, caption, width (twips), shown, check box, header and cell
// alignment (0 left, 1 centre), long name (the heading's hint), caption before the value in
// the card view and group rows, text for a missing value, format, SQL source of its filter.
struct ColunaLista {
    const char *campo, *titulo;
    int largura;
    bool visivel, visto;
    int alinhaTitulo, alinhaDados;
    const char *descricao, *prefixo, *nulo, *formato, *origem;
};
const ColunaLista kColunasCliente[] = {
    {"IdEntidade", "", 0, false, false, 0, 0, "", "", "", "", ""},
    {"CodEntidade", "Código", 1000, true, false, 0, 0, "Código do Cliente", "Código: ", "", "", ""},
    {"NomeEntidade", "Nome", 4600, true, false, 0, 0, "Nome do Cliente", "Designação: ", "N/ Definida", "", ""},
    {"NCTREntidade", "NIF", 1200, true, false, 0, 0, "NIF do Cliente", "NIF: ", "N/D", "", ""},
    {"ActivaEntidade", "Activo", 500, true, true, 0, 1, "Cliente no Activo", "Activo:", "N/D", "", ""},
    {"FichaActEntidade", "Actualizado", 500, true, true, 0, 1, "Cliente Actualizado", "Actualizado:", "N/D", "", ""},
    {"MoraEntidade", "Morada", 2500, false, false, 0, 0, "Morada do Cliente", "Morada: ", "N/D", "", ""},
    {"LocaEntidade", "Localidade", 2500, false, false, 0, 0, "Localidade do Cliente", "Localidade: ", "N/D", "", ""},
    {"CPostalEntidade", "C.Postal", 2500, false, false, 0, 0, "C.Postal do Cliente", "C.Postal: ", "N/D", "", ""},
    {"TeleEntidade", "Telefone", 2500, false, false, 0, 0, "Telefone do Cliente", "Telefone: ", "N/D", "", ""},
    {"CodZona", "Zona", 900, true, false, 0, 0, "Código da Zona", "Zona: ", "N/D", "", ""},
    {"DescZona", "Design. Zona", 2500, false, false, 0, 0, "Designação da Zona", "Design.Zona: ", "N/D", "", ""},
    {"CodTipoCliente", "Classe", 900, true, false, 0, 0, "Código da Classe do Cliente", "Classe: ", "N/D", "", ""},
    {"DesTipoCliente", "Design. Classe", 2500, false, false, 0, 0, "Designação da Classe Cliente", "Design.Classe: ", "N/D", "", ""},
    {"ObsEntidade", "Observações", 2500, false, false, 0, 0, "Observação sobre o Cliente", "Observações: ", "N/D", "", ""},
    {"Registo", "Registo", 1300, false, false, 1, 1, "Data de Registo", "Registo: ", "", "dd-MM-yyyy", "(E.Registo)"},
    {"ControloUser", "Utilizador", 950, false, false, 1, 0, "Utilizador que realizou a última alteração", "Utilizador: ", "", "", "(E.ControloUser)"},
    {"Controlodata", "Última Alteração", 1300, false, false, 1, 1, "Data da última alteração", "Última Alteração: ", "", "dd-MM-yyyy",
     "(E.ControloData)"},
    {"ParticularEntidade", "Particular", 500, true, true, 0, 1, "Cliente Particular", "Particular:", "N/D", "", ""}};

widgets::BtnEnh* teclaCliente(QWidget* pai, const QString& t)
{
    auto* b = new widgets::BtnEnh(pai);
    b->setCaption(t);
    b->setMinimumSize(96, 48);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

frmKVClienteNew::frmKVClienteNew(const QString& ligacao, bool antigo, QWidget* parent)
    : QDialog(parent), AdoFicha(std::make_unique<db::Connection>()), antigo_(antigo)
{
    setWindowTitle(antigo ? QStringLiteral("Fichas de Clientes") : QStringLiteral("Fichas de Clientes"));
    setObjectName(antigo ? QStringLiteral("frmKVCliente") : QStringLiteral("frmKVClienteNew"));
    resize(myWidth, myHeight);
    AdoFicha->Open(ligacao.isEmpty() ? db::ligacaoPrincipal() : ligacao);
    const clsPostoVenda& posto = clsVunkeCfg::instancia().CfgPosto();
    FiltroSTCliente = posto.FiltroSTCliente();
    Ficha.AdoFicha = AdoFicha.get();
    Ficha.CodAutoCli = posto.CodAutoCli();
    Ficha.CodCliInf = posto.CodCliInf();
    Ficha.CodCliSup = posto.CodCliSup();
    Ficha.Utilizador = users::userFact().CODIGO;
    Permissao513 = users::userFact().StatusProp(513);

    auto* raiz = new QGridLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    auto* lista = new QWidget(this);
    lista->setObjectName(QStringLiteral("FrGrid"));
    FrGrid = lista;
    Star1 = new QLabel(lista);
    Star1->setObjectName(QStringLiteral("Star1"));
    Star1->setAlignment(Qt::AlignCenter);
    Star1->setStyleSheet(QStringLiteral("background-color: rgba(128, 128, 128, 96);"));
    Star1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));
    Star1->hide();
    lista->installEventFilter(this);
    auto* gl = new QGridLayout(lista);
    gl->setContentsMargins(0, 0, 0, 0);
    lblTitulo[0] = new QLabel(QStringLiteral("LISTA DE CLIENTES"), lista);
    QFont f = lblTitulo[0]->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblTitulo[0]->setFont(f);
    gl->addWidget(lblTitulo[0], 0, 0, 1, 3);
    cbViews = new QComboBox(lista);
    cbViews->setMinimumHeight(36);
    gl->addWidget(cbViews, 1, 0, 1, 3);
    if (!antigo) {
        CbCampo = new QComboBox(lista);
        CbCampo->addItems({QStringLiteral("Nome..."), QStringLiteral("NIF..."), QStringLiteral("Telemóvel..."), QStringLiteral("E-mail..."),
                           QStringLiteral("Código...")});
        CbCampo->setMinimumHeight(40);
        TxtPesq = new QLineEdit(lista);
        TxtPesq->setMinimumHeight(40);
        btPesq = teclaCliente(lista, QStringLiteral("Pesquisar"));
        gl->addWidget(CbCampo, 2, 0, 1, 2);
        gl->addWidget(btPesq, 2, 2);
        gl->addWidget(TxtPesq, 3, 0, 1, 3);
        connect(btPesq, &QAbstractButton::clicked, this, [this] {
            PesquisaActiva = !PesquisaActiva;
            EstadoPesquisa();
            CarregaLista(false);
        });
    }
    GridDados = new widgets::GrelhaDV(lista);
    GridDados->setEcraTactil(true);
    gl->addWidget(GridDados, 4, 0, 1, 3);
    gl->setColumnStretch(1, 1);
    if (!antigo) {
        // The row buttons under the list: a touch screen moves the list without the toolbar,
        // which only a supervisor sees. The row change shows that customer in the card.
        frMovLista = new QWidget(lista);
        frMovLista->setObjectName(QStringLiteral("frMovLista"));
        auto* mov = new QHBoxLayout(frMovLista);
        mov->setContentsMargins(0, 0, 0, 0);
        mov->setSpacing(0);
        const char* const setas[] = {"|<", "<", ">", ">|"};
        const char* const tags[] = {"TOP", "", "DOWN", "BOTTOM"};
        for (int i = 0; i < 4; ++i) {
            Botaox[i] = teclaCliente(frMovLista, QString::fromLatin1(setas[i]));
            Botaox[i]->setTag(QString::fromLatin1(tags[i]));
            Botaox[i]->setMinimumSize(40, 44);
            Botaox[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            mov->addWidget(Botaox[i], 1);
            connect(Botaox[i], &QAbstractButton::clicked, this, [this, i] { MoverLista(i); });
        }
        gl->addWidget(frMovLista, 5, 0, 1, 3);
    }

    auto* ficha = new QWidget(this);
    auto* gf = new QVBoxLayout(ficha);
    gf->setContentsMargins(0, 0, 0, 0);
    lblTitulo[1] = new QLabel(QStringLiteral("FICHA DE CLIENTE"), ficha);
    lblTitulo[1]->setFont(f);
    gf->addWidget(lblTitulo[1]);
    Cartao = new CartaoCliente(antigo, ficha);
    gf->addWidget(Cartao, 1);

    auto* botoes = new QHBoxLayout;
    const char* const textos[] = {"", "", "", "", "Gravar", "Anular", "Novo", "Sair", "Ficha"};
    for (int i = 4; i < 9; ++i) {
        if (i == 8 && !antigo) continue;
        Botaox[i] = teclaCliente(this, QString::fromUtf8(antigo && i < 7 ? (i == 4 ? "&Gravar" : i == 5 ? "&Anular" : "&Novo") : textos[i]));
        botoes->addWidget(Botaox[i]);
    }
    btTeclado = teclaCliente(this, QStringLiteral("Teclado"));
    botoes->insertWidget(0, btTeclado);
    botoes->insertStretch(antigo ? 5 : 4);

    if (antigo) {
        Paginas = new QStackedWidget(this);
        Paginas->addWidget(lista);
        Paginas->addWidget(ficha);
        raiz->addWidget(Paginas, 1, 0);
        connect(Botaox[8], &QAbstractButton::clicked, this, &frmKVClienteNew::AlternaListaFicha);
    } else {
        raiz->addWidget(lista, 1, 0);
        raiz->addWidget(ficha, 1, 1);
        raiz->setColumnStretch(0, 4);
        raiz->setColumnStretch(1, 5);
    }
    raiz->addLayout(botoes, 2, 0, 1, antigo ? 1 : 2);
    Teclado = new widgets::DVTecladoIncCtrl(this);
    Teclado->setMinimumHeight(180);
    Teclado->setFocusPolicy(Qt::NoFocus);
    Teclado->hide();
    raiz->addWidget(Teclado, 3, 0, 1, antigo ? 1 : 2);
    criaBarra();
    raiz->addWidget(TBar, 0, 0, 1, 2);
    if (BTBar) {
        // The older screen's button bar stands beside its list or card.
        raiz->removeWidget(Paginas);
        raiz->addWidget(BTBar, 1, 0);
        raiz->addWidget(Paginas, 1, 1);
        raiz->setColumnStretch(1, 1);
        raiz->removeItem(botoes);
        raiz->addLayout(botoes, 2, 0, 1, 2);
        raiz->removeWidget(Teclado);
        raiz->addWidget(Teclado, 3, 0, 1, 2);
    }
    raiz->setRowStretch(1, 1);
    if (!antigo) {
        // The eight touch buttons take the station's button look, caption under the picture,
        // the pictures chosen by their tags; a look that cannot be applied leaves the plain button.
        const char* const tags[] = {"GRAVAR", "ANULAR", "NOVO", "SAIR"};
        for (int i = 4; i < 8; ++i) Botaox[i]->setTag(QString::fromLatin1(tags[i - 4]));
        auto* lblBt = new QLabel(this);
        lblBt->setObjectName(QStringLiteral("lblBt"));
        lblBt->hide();
        widgets::ClsCfgBT cfg;
        for (int i = 0; i < 8; ++i) static_cast<void>(cfg.ConfigurarBTNew(Botaox[i], this, lblBt, 2, -5));
    }
    RotinasPosto::CoresTeclado(*Teclado, &clsVunkeCfg::instancia().CfgPosto());
    connect(btTeclado, &QAbstractButton::clicked, this, [this] { Teclado->setVisible(Teclado->isHidden()); });
    teclado();
    // The focus target: the last control of this screen that took the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        if (agora && agora != Teclado && isAncestorOf(agora)) actual_ = agora;
    });

    connect(Botaox[4], &QAbstractButton::clicked, this, &frmKVClienteNew::ExecutaGravar);
    connect(Botaox[5], &QAbstractButton::clicked, this, &frmKVClienteNew::ExecutaAnular);
    connect(Botaox[6], &QAbstractButton::clicked, this, &frmKVClienteNew::ExecutaNovo);
    connect(Botaox[7], &QAbstractButton::clicked, this, [this] {
        // Unsaved changes are asked about before leaving.
        const bool pendente = Ficha.DadosAlterados || Ficha.CodigoDigitado || Ficha.PedidoAlterarCodigo;
        if (pendente && RotinasPosto::MostraMsgBox(QStringLiteral("Alterações de dados não estão gravadas. \rConfirma a saída ?"), 17, QStringLiteral("Cliente")) == 2)
            return;
        AdoFicha->Close();
        accept();
    });
    connect(Cartao, &CartaoCliente::Alterado, this, [this] {
        // The first edit of a stored customer: the changed mode. A code being typed is looked
        // up when its box is left, and a new card is already being filled in.
        // A code typed on an empty new card: nothing acts until it is looked up.
        if (Ficha.FichaNova && Cartao->CodigoEditado && (Modo == 4 || Modo == 5)) {
            Ficha.CodigoDigitado = true;
            if (Modo == 4) DefineModo(5);
            return;
        }
        const bool primeira = !Ficha.DadosAlterados;
        Ficha.DadosAlterados = true;
        // A field filled in before the typed code was looked up: a changed card, saved with that code.
        if (Ficha.FichaNova && Modo == 5) {
            Ficha.CodigoDigitado = false;
            DefineModo(1);
            return;
        }
        const bool comum = !Ficha.FichaNova && !Ficha.PedidoAlterarCodigo;
        if (comum && Cartao->EcrCodigo->isModified()) {
            // Another code typed over a stored customer: nothing acts until it is looked up.
            if (Modo != 1) DefineModo(5);
        } else if (primeira && comum) {
            DefineModo(1);
        } else {
            Botaox[4]->setEnabled(true);
        }
    });
    connect(Cartao, &CartaoCliente::RGPDMudou, this, &frmKVClienteNew::AplicaRGPD);
    connect(GridDados, &widgets::GrelhaDV::LinhaMudou, this, [this](int, int) {
        if (SegueLinha && !antigo_) MostraLinhaActual();
    });
    connect(Cartao->EcrCodigo, &QLineEdit::editingFinished, this, [this] {
        if (!Cartao->EcrCodigo->isModified()) return;
        if (Ficha.PedidoAlterarCodigo) {
            // The new code is only checked here; the save renames the customer.
            if (validaCodigoNovo()) Cartao->EcrCodigo->setModified(false);
            else QTimer::singleShot(0, Cartao->EcrCodigo, [this] { Cartao->EcrCodigo->setFocus(); });
            return;
        }
        Cartao->EcrCodigo->setModified(false);
        Cartao->Recolhe(Ficha);
        Ficha.CarregaFicha(true);
        mostraFicha();
    });

    GridDados->installEventFilter(this);
    connect(GridDados, &widgets::GrelhaDV::CabecalhoColunaClick, this, &frmKVClienteNew::OrdenaPeloCabecalho);
    Cartao->EcrCodigo->installEventFilter(this);
    connect(Cartao->btCodigo, &QAbstractButton::clicked, this, &frmKVClienteNew::CodigoPorTeclado);
    Cartao->lblCodigo->installEventFilter(this);
    Cartao->CarregaListas(*AdoFicha);
    Vistas.setIdForm(antigo ? 900010 : 900015);
    Vistas.grelha = GridDados;
    Vistas.Combo = cbViews;
    Vistas.AdoCn = AdoFicha.get();
    {
        const QSignalBlocker b(cbViews);
        if (!Vistas.OpenLayoutForm()) Vistas.Activa = false;
    }
    cbViews->setVisible(cbViews->isEnabled());
    connect(cbViews, &QComboBox::currentIndexChanged, this, [this] {
        if (cbViews->currentIndex() < 0) return;
        Vistas.SetLayout(cbViews->currentData().toInt());
        if (Vistas.Activa) {
            CarregaLista(true);
            PosicionaLista();
        }
    });
    CarregaLista(true);
    PosicionaLista();
    if (!antigo) MostraLinhaActual();
    else {
        Ficha.PreparaNovo(QString());
        mostraFicha();
        Ficha.FichaVisivel = false; // the list is shown first
    }
    // Over the sale screen, centred; maximised when that screen is smaller.
    if (frmRecolha::instancia()) PosicionaJanela(false);
}

frmKVClienteNew::~frmKVClienteNew()
{
    // The grid and the code box signal while they are taken down: nothing reaches the card then.
    GridDados->disconnect(this);
    qApp->disconnect(this);
    Cartao->EcrCodigo->disconnect(this);
    Cartao->disconnect(this);
}

void frmKVClienteNew::EstadoPesquisa()
{
    if (!btPesq) return;
    btPesq->setCaption(PesquisaActiva ? QStringLiteral("Parar") : QStringLiteral("Pesquisar"));
    TxtPesq->setEnabled(!PesquisaActiva);
    CbCampo->setEnabled(!PesquisaActiva);
    if (!PesquisaActiva) TxtPesq->clear();
}

void frmKVClienteNew::ImprimirLista(int modo)
{
    if (GridDados) ListaGrelhaRelatorio::Imprime(*GridDados, QStringLiteral("LISTA DE CLIENTES"), modo, this);
}

void frmKVClienteNew::CarregaLista(bool aplicarVista)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SegueLinha = false;
    const int tipo = PesquisaActiva && CbCampo ? CbCampo->currentIndex() : -1;
    const QString anterior = GridDados->LayoutTexto();
    db::Recordset rs = AdoFicha->OpenRecordset(FichaCliente::SQLLista(FiltroSTCliente, Vistas.SQLFiltro(), tipo, TxtPesq ? TxtPesq->text() : QString()));
    QApplication::restoreOverrideCursor();
    if (!rs.ok()) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA NA PREPARAÇÃO DA LISTA DE DADOS"), AdoFicha->lastErrorNumber(), AdoFicha->lastError());
        return;
    }
    GridDados->setLinhas(rs);
    GridDados->LimpaColunas();
    for (const ColunaLista& k : kColunasCliente) {
        widgets::ColunaGrelha& c = GridDados->AdicionaColuna(QString::fromLatin1(k.campo));
        c.Titulo = QString::fromUtf8(k.titulo);
        c.Largura = k.largura;
        c.Visivel = k.visivel;
        c.CaixaVisto = k.visto;
        c.AlinhamentoTitulo = k.alinhaTitulo;
        c.AlinhamentoDados = k.alinhaDados;
        c.Descricao = QString::fromUtf8(k.descricao);
        c.PrefixoGrupo = QString::fromUtf8(k.prefixo);
        c.TextoNulo = QString::fromUtf8(k.nulo);
        c.Formato = QString::fromLatin1(k.formato);
        c.OrigemSQL = QString::fromLatin1(k.origem);
        c.Posicao = int(&k - kColunasCliente) + 1;
    }
    if (Vistas.Activa) {
        // A reload keeps the operator's arrangement; a view chosen replaces it.
        if (!aplicarVista) Vistas.setStringLayout(anterior);
        Vistas.ConfiguraGrelha();
    } else {
        widgets::VistaGrelha& d = GridDados->Definicoes();
        d.Cabecalho[0] = QStringLiteral("\rCliente");
        d.Cabecalho[2] = QStringLiteral("CIENTE");
        d.ChavesGrupo.clear();
        d.ChavesOrdenacao = {widgets::ChaveVista{2, 1}}; // by code
        GridDados->Aplica();
        Vistas.setStringLayout(GridDados->LayoutTexto());
    }
    SegueLinha = true;
    BarraListaFicha(Ficha.FichaVisivel);
}

void frmKVClienteNew::BarraListaFicha(bool ficha)
{
    if (!antigo_) return;
    const bool linhas = GridDados->LinhasCount() > 0;
    auto poe = [this](const char* k, bool v) {
        if (QToolButton* t = Teclas.value(QString::fromLatin1(k))) t->setEnabled(v);
    };
    poe("LISTAR", ficha);
    poe("REFRESCAR", !ficha);
    for (const char* k : {"OPGRELHA", "PREVIEW", "IMPRIMIR", "LAYOUT"}) poe(k, !ficha && linhas);
    for (const char* k : {"MOVETOP", "MOVEPREV", "MOVENEXT", "MOVEBOTTOM"}) poe(k, linhas);
    if (!ficha) {
        poe("GRAVAR", false);
        poe("ANULAR", false);
        poe("NOVO", true);
    }
}

void frmKVClienteNew::PosicionaLista()
{
    SegueLinha = false;
    GridDados->MovePrimeira();
    for (int i = 0; i < GridDados->LinhasCount(); ++i)
        if (GridDados->ValorCelula(i, QStringLiteral("IdEntidade")).toLongLong() == Ficha.IdEntidadeFicha && Ficha.IdEntidadeFicha > 0) {
            GridDados->selectRow(i);
            break;
        }
    SegueLinha = true;
}

void frmKVClienteNew::MostraLinhaActual()
{
    const int r = GridDados->Row();
    Ficha.EcrCodigo = r >= 0 ? GridDados->TextoCelula(r, QStringLiteral("CodEntidade")).trimmed() : QString();
    Ficha.CarregaFicha(true);
    mostraFicha();
}

void frmKVClienteNew::mostraFicha()
{
    libertaCampos();
    Cartao->EventosActivos = false;
    Cartao->Mostra(Ficha);
    if (Ficha.IdEntidadeFicha > 0) {
        const bool pode = users::userFact().StatusProp(514);
        Cartao->chkComercial->setEnabled(pode);
        if (!pode) Cartao->chkComercial->setChecked(false);
    }
    // A new card waits for its code (4); with a code not stored it is filled in (6).
    if (Ficha.FichaNova) {
        DefineModo(4);
        if (!Ficha.EcrCodigo.trimmed().isEmpty()) DefineModo(6);
    } else {
        DefineModo(3);
    }
    if (Ficha.DadosAlterados) Botaox[4]->setEnabled(true);
    Cartao->EventosActivos = true;
}

void frmKVClienteNew::AplicaRGPD()
{
    Cartao->Recolhe(Ficha);
    Cartao->Aplica(Ficha.AplicaRGPD(config::configBase(), Permissao513));
}

void frmKVClienteNew::ExecutaGravar()
{
    // A new code still being typed is checked before the save, as leaving its box would.
    if (Ficha.PedidoAlterarCodigo && Cartao->EcrCodigo->isModified()) {
        if (!validaCodigoNovo()) return;
        Cartao->EcrCodigo->setModified(false);
    }
    Cartao->Recolhe(Ficha);
    if (!Ficha.ExecutaGravar()) return;
    CarregaLista(false);
    PosicionaLista();
    mostraFicha();
    Cartao->EcrCodigo->setFocus();
}

void frmKVClienteNew::ExecutaAnular()
{
    Ficha.CarregaFicha(true);
    mostraFicha();
    Cartao->EcrCodigo->setFocus();
}

void frmKVClienteNew::ExecutaNovo()
{
    SegueLinha = false;
    if (antigo_ && Paginas->currentIndex() == 0) AlternaListaFicha();
    Ficha.PreparaNovo(QString());
    mostraFicha();
    if (Ficha.CodAutoCli) {
        // The save gives the code: straight to a changed card, its code box closed.
        DefineModo(5);
        DefineModo(1);
        Ficha.DadosAlterados = true;
        Cartao->EcrTxt[0]->setFocus();
    } else {
        Cartao->EcrCodigo->setFocus();
    }
}

bool frmKVClienteNew::DeixaFichaPorGravar()
{
    const bool pendente = Ficha.DadosAlterados || Ficha.CodigoDigitado || Ficha.PedidoAlterarCodigo;
    return !pendente
           || RotinasPosto::MostraMsgBox(QStringLiteral("Alteração de dados não estão gravadas.\rDeseja Continuar ?"), 17, QStringLiteral("Cliente"))
                  == 1;
}

void frmKVClienteNew::AlternaListaFicha()
{
    if (!Paginas) return;
    if (Paginas->currentIndex() == 0) {
        MostraLinhaActual();
        Paginas->setCurrentIndex(1);
        Botaox[8]->setCaption(QStringLiteral("Lista"));
    } else {
        Paginas->setCurrentIndex(0);
        Botaox[8]->setCaption(QStringLiteral("Ficha"));
    }
    Ficha.FichaVisivel = Paginas->currentIndex() == 1;
    if (Ficha.FichaVisivel) {
        for (auto [k, b] : {std::pair{"GRAVAR", 4}, {"ANULAR", 5}, {"NOVO", 6}})
            if (QToolButton* t = Teclas.value(QString::fromLatin1(k))) t->setEnabled(Botaox[b]->isEnabled());
    }
    BarraListaFicha(Ficha.FichaVisivel);
}

void frmKVClienteNew::keyPressEvent(QKeyEvent* e)
{
    // Touch screens: Enter moves to the next field outside the list; Escape does not close.
    // Enter on the card button Escape led to confirms it.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        for (int i = 4; i < 8; ++i)
            if (Botaox[i] && Botaox[i]->hasFocus() && Botaox[i]->isEnabled()) {
                Botaox[i]->click();
                return;
            }
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !GridDados->hasFocus()) {
        focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        TeclaEscape();
        return;
    }
    // F12 on the older screen: between the list and the card, asking before leaving changes.
    if (e->key() == Qt::Key_F12 && antigo_) {
        const bool pendente = Ficha.DadosAlterados || Ficha.CodigoDigitado || Ficha.PedidoAlterarCodigo;
        if (Ficha.FichaVisivel && pendente
            && RotinasPosto::MostraMsgBox(QStringLiteral("Alterações de dados não estão gravadas. \rDeseja Continuar ?"), 17,
                                          QStringLiteral("Cliente"))
                   != 1)
            return;
        AlternaListaFicha();
        return;
    }
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (ctrl && (e->key() == Qt::Key_Home || e->key() == Qt::Key_End)) {
        MoverLista(e->key() == Qt::Key_Home ? 0 : 3);
        return;
    }
    if (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown) {
        if (!Ficha.FichaVisivel) {
            MoverLista(e->key() == Qt::Key_PageUp ? 1 : 2);
            return;
        }
        // A combo keeps Page Down for itself.
        if (e->key() == Qt::Key_PageDown && qobject_cast<QComboBox*>(QApplication::focusWidget())) {
            QDialog::keyPressEvent(e);
            return;
        }
        const int n = Cartao->EcrTab->count();
        int t = Cartao->EcrTab->currentIndex();
        for (int i = 0; i < n; ++i) {
            t = (t + (e->key() == Qt::Key_PageUp ? n - 1 : 1)) % n;
            if (Cartao->EcrTab->isTabVisible(t)) break;
        }
        Cartao->EcrTab->setCurrentIndex(t);
        return;
    }
    // F5 reloads the list while the list is shown (the older screen's list page).
    if (e->key() == Qt::Key_F5 && !Ficha.FichaVisivel) {
        CarregaLista(false);
        PosicionaLista();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmKVClienteNew::DefineModo(int m)
{
    if (m != Modo) {
        Botaox[4]->setEnabled(m == 1 || m == 2 || m == 6);
        Botaox[5]->setEnabled(m == 1 || m == 2 || m == 4 || m == 6);
        Botaox[6]->setEnabled(m == 3);
        Botaox[7]->setEnabled(true);
        if (QToolButton* t = Teclas.value(QStringLiteral("SAIR"))) t->setEnabled(true);
        // The older screen's keys of the same commands follow its buttons.
        for (auto [k, b] : {std::pair{"GRAVAR", 4}, {"ANULAR", 5}, {"NOVO", 6}})
            if (QToolButton* t = Teclas.value(QString::fromLatin1(k))) t->setEnabled(Botaox[b]->isEnabled());
        // A changed card keeps its fields as they are.
        const bool trancado = config::configBase().Circulado51000() && (Ficha.NIFBloqueado || Ficha.PedidoEsquecer);
        if (m == 2 || m == 4) Cartao->ActivaCampos(false, trancado);
        else if (m != 1) Cartao->ActivaCampos(true, trancado);
        if (m == 1) Cartao->EcrCodigo->setEnabled(false);
        else if (m != 2 && m != 5) Cartao->EcrCodigo->setEnabled(true);
        if (m == 1) Cartao->EcrCodigo->setFrame(false);
        else if (m == 3 || m == 4 || m == 6) Cartao->EcrCodigo->setFrame(true);
        Cartao->ImgStatus->setVisible(m == 1 || m == 2 || m == 5);
    }
    AplicaRGPD();
    if (m == 3) BarraListaFicha(Ficha.FichaVisivel);
    // The list beside the card cannot take another customer while this one has changes.
    if (Star1 && !antigo_) {
        Star1->setVisible(!Cartao->ImgStatus->isHidden());
        if (!Star1->isHidden()) {
            Star1->setGeometry(FrGrid->rect());
            Star1->raise();
        }
        FrGrid->setEnabled(Star1->isHidden());
    }
    Modo = m;
}

void frmKVClienteNew::PosicionaJanela(bool maximizar)
{
    // The sale screen's area, or the screen's when the sale screen is not open.
    QRect venda;
    frmRecolha* r = frmRecolha::instancia();
    if (r) venda = r->geometry();
    else if (QScreen* e = screen()) venda = e->availableGeometry();
    // The window manager's frame (title bar, borders) is this window's too: as wide as the sale
    // screen's, and it must stay on the screen with the window.
    const QRect fora = r ? r->frameGeometry() : venda;
    const QMargins m(venda.left() - fora.left(), venda.top() - fora.top(), fora.right() - venda.right(), fora.bottom() - venda.bottom());
    const QRect area = screen() ? screen()->availableGeometry() : venda;
    const int alto = myHeight + m.top() + m.bottom(), largo = myWidth + m.left() + m.right();
    if (!maximizar && alto <= std::min(area.height(), fora.height()) && largo <= std::min(area.width(), fora.width())) {
        setWindowState(Qt::WindowNoState);
        resize(myWidth, myHeight);
        const int x = std::clamp(venda.left() + (venda.width() - myWidth) / 2, area.left() + m.left(), area.right() - m.right() - myWidth + 1);
        const int y = std::clamp(venda.top() + (venda.height() - myHeight) / 2, area.top() + m.top(), area.bottom() - m.bottom() - myHeight + 1);
        move(x, y);
    } else if (r) {
        // Over the sale screen, its status bar left in sight; placed by the program itself, as a
        // till without a window manager never maximises a window.
        setWindowState(Qt::WindowNoState);
        setGeometry(r->AreaCartoes().adjusted(0, 0, 0, -m.bottom()));
    } else {
        setGeometry(area.marginsRemoved(m));
        setWindowState(Qt::WindowMaximized);
    }
}

void frmKVClienteNew::TeclaEscape()
{
    // A typed code not yet looked up is looked up now: that customer, or a new card of it.
    const bool digitado = !Ficha.PedidoAlterarCodigo && (Ficha.CodigoDigitado || Cartao->EcrCodigo->isModified());
    const bool pendente = digitado || Ficha.DadosAlterados || Ficha.CodigoDigitado || Ficha.PedidoAlterarCodigo || Ficha.FichaNova;
    if (!pendente) {
        Botaox[7]->setFocus();
        return;
    }
    if (digitado) {
        Cartao->EcrCodigo->setModified(false);
        Cartao->Recolhe(Ficha);
        Ficha.CarregaFicha(true);
        mostraFicha();
        return;
    }
    (Botaox[4]->isEnabled() ? Botaox[4] : Botaox[5])->setFocus();
}

void frmKVClienteNew::OrdenaPeloCabecalho(int indice)
{
    // A grouping column turns its group round; another column becomes the only sort key,
    // descending after ascending, ascending otherwise.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GridDados->OrdenaPorColuna(indice);
    QApplication::restoreOverrideCursor();
}

void frmKVClienteNew::MoverLista(int como)
{
    switch (como) {
    case 0: GridDados->MovePrimeira(); break;
    case 1: GridDados->MoveAnterior(); break;
    case 2: GridDados->MoveSeguinte(); break;
    default: GridDados->MoveUltima(); break;
    }
    if (antigo_ && Ficha.FichaVisivel) MostraLinhaActual();
}

bool frmKVClienteNew::eventFilter(QObject* o, QEvent* e)
{
    if (o == FrGrid && e->type() == QEvent::Resize && Star1) Star1->setGeometry(FrGrid->rect());
    if (!Cartao || !GridDados) return QDialog::eventFilter(o, e); // still being built
    // A supervisor's click on a title shows or hides the newer screen's toolbar.
    if (o == Cartao->lblCodigo && e->type() == QEvent::MouseButtonRelease) {
        PedeAlterarCodigo();
        return false;
    }
    if ((o == lblTitulo[0] || o == lblTitulo[1]) && e->type() == QEvent::MouseButtonRelease) {
        if (!antigo_ && users::userFact().Supervisor) TBar->setVisible(TBar->isHidden());
        return false;
    }
    // F10 in the code box proposes the next code after the highest one beginning with the text.
    if (o == Cartao->EcrCodigo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F10) {
        const QString proximo = DV2004RotinasBase::ProximoCodigo(*AdoFicha, QStringLiteral("Cliente"), QStringLiteral("CodEntidade"),
                                                                 Cartao->EcrCodigo->text());
        Cartao->EcrCodigo->setText(proximo.left(10));
        Cartao->EcrCodigo->setModified(true);
        Ficha.CodigoDigitado = true;
        emit Cartao->EcrCodigo->editingFinished();
        return true;
    }
    if (o == GridDados && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & Qt::ControlModifier) return false;
        if (k->key() == Qt::Key_Insert) {
            ExecutaNovo();
            return true;
        }
        if (k->key() == Qt::Key_Home || k->key() == Qt::Key_End) {
            MoverLista(k->key() == Qt::Key_Home ? 0 : 3);
            return true;
        }
        if (antigo_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            AlternaListaFicha();
            return true;
        }
        if (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) {
            // The first customer whose code begins with the letter.
            const QString letra = QChar(char(k->key()));
            for (int i = 0; i < GridDados->LinhasCount(); ++i)
                if (GridDados->TextoCelula(i, QStringLiteral("CodEntidade")).startsWith(letra, Qt::CaseInsensitive)) {
                    GridDados->selectRow(i);
                    break;
                }
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmKVClienteNew::reject()
{
    // Closing the window asks as "Sair" does.
    Botaox[7]->click();
}
