#include "pos/ui/frmListaSessao.h"
#include "pos/till/FechoCaixa.h"

#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "listings/text/ListagemTexto.h"
#include "listings/ui/AvisosListagemTexto.h"
#include "lists/ui/frmAlteraDataPlovex.h"
#include "platform/Cores.h"
#include "platform/Twips.h"
#include "platform/Val.h"
#include "print/RotinasImpressao.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

using RotinasPosto::MostraMsgBox;

namespace {

int pxSessoes(int twips) { return platform::twipsToPixels(twips); }

struct ColunaSessao {
    const char *campo, *titulo, *descricao;
    int largura; // twips; 0 the grid's default
    bool visivel;
    int alinhamento; // 0 none, 1 centre, 2 right
    bool montante;
};
const ColunaSessao kColunas[] = {
    {"IdSessao", "", "", 0, false, 0, false},
    {"IdCaixaSessao", "", "", 0, false, 0, false},
    {"DtIniSessao", "Dt.Início", "Data de Início da Sessao", 1200, true, 1, false},
    // Wide enough for their titles whole.
    {"NSeqSessao", "NºSessão", "Número da Sessão no Data", 900, true, 2, false},
    {"HrIniSessao", "Hr.Início", "Hora de Início da Sessão", 800, true, 1, false},
    {"HrFimSessao", "Hr.Fim", "Hora de Fim da Sessão", 700, true, 1, false},
    {"StatusSessao", "Estado", "Estado da Sessao", 1000, false, 1, false},
    {"AberturaSessao", "Abertura", "Valor da Abertura Sessão", 1200, false, 2, true},
    {"DebitoSessao", "Entradas", "Valor das Entradas em Caixa", 1200, false, 2, true},
    {"CreditoSessao", "Saídas", "Valor das Saídas do Caixa", 1200, false, 2, true},
    {"FechoSessao", "Fecho", "Valor ao Fechar a Sessão", 1200, false, 2, true},
    {"OutrosSessao", "Outros Valores", "Valores que não são Numerário (cartão, cheque, ...)", 1400, false, 2, true},
    {"UserAbtSessao", "Ut.Abt.", "Utilizador que Abriu Sessão", 0, false, 0, false},
    {"UserFchSessao", "Ut.Fch.", "Utilizador que Fechou Sessão", 0, false, 0, false},
    {"Registo", "Registo", "Data do Sistema do Registo", 0, false, 0, false},
    {"ControloData", "Controlo Data", "Data do Sistema do Actualização", 0, false, 0, false},
    {"ControloUser", "User", "Ut. da Últ. Alteração", 0, false, 0, false},
    {"CodContaB", "Caixa", "Código da Conta Caixa", 0, false, 0, false},
    {"DescContaB", "Designação do Caixa", "Designação da Conta Caixa", 0, false, 0, false},
};

} // namespace

frmListaSessao::frmListaSessao(db::Connection* cn, QWidget* parent) : QDialog(parent), cn_(cn)
{
    setModal(true);
    setWindowFlag(Qt::FramelessWindowHint);
    setMinimumSize(pxSessoes(9000), pxSessoes(6000));
    Imprime = impressao::ImprimeMovimentosCaixa;
    ImprimeListagem = [this](const QString& f, const QString& caixa, qint32 sessao, const QDate& data) {
        AvisosListagemTexto::mostra(ListagemTexto::ImprimirListagemCaixa(f, caixa, sessao, data, cn_ ? cn_ : postoActual().AdoCn()), 16);
    };
    lblTitulo = new QLabel(QStringLiteral("RESUMOS DE CAIXA"), this);
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(12);
    lblTitulo->setFont(f);
    lblTitulo->setAutoFillBackground(true);
    cbViews = new QComboBox(this);
    const char* tags[4] = {"COLUNAS", "ORDENAR", "LAYOUT", "AGRUPAR"};
    for (int i = 0; i < 4; ++i) {
        btVistas[size_t(i)] = new widgets::BtnEnh(this);
        btVistas[size_t(i)]->setTag(QString::fromLatin1(tags[i]));
        btVistas[size_t(i)]->hide();
    }
    GridDados = new widgets::GrelhaDV(this);
    const struct {
        const char *tag, *texto;
    } botoes[7] = {{"DATA", "Período"}, {"IMPRES", "Imprimir Resumo da Sessão"}, {"SAIR", "Abandonar"}, {"DOWN", "▼"},
                   {"UP", "▲"},         {"TOP", "⤒"},                            {"BOTTOM", "⤓"}};
    for (int i = 0; i < 7; ++i) {
        Botao[size_t(i)] = new widgets::BtnEnh(this);
        Botao[size_t(i)]->setTag(QString::fromLatin1(botoes[i].tag));
        Botao[size_t(i)]->setCaption(QString::fromUtf8(botoes[i].texto));
        Botao[size_t(i)]->setFocusPolicy(Qt::NoFocus);
    }
    connect(Botao[0], &widgets::BtnEnh::clicked, this, &frmListaSessao::EscolhePeriodo);
    connect(Botao[1], &widgets::BtnEnh::clicked, this, [this] {
        if (users::userFact().StatusProp(320)) ImprimeResumoSessao();
    });
    connect(Botao[2], &widgets::BtnEnh::clicked, this, [this] {
        hide();
        reject();
    });
    auto move = [this](int para) {
        GridDados->setFocus();
        const int n = GridDados->LinhasCount();
        if (n == 0) return;
        int r = GridDados->currentIndex().row();
        r = para == 0 ? r + 1 : para == 1 ? r - 1 : para == 2 ? 0 : n - 1;
        r = std::clamp(r, 0, n - 1);
        GridDados->setCurrentIndex(GridDados->model()->index(r, std::max(0, GridDados->currentIndex().column())));
    };
    for (int i = 3; i <= 6; ++i) connect(Botao[size_t(i)], &widgets::BtnEnh::clicked, this, [move, i] { move(i - 3); });
    connect(cbViews, &QComboBox::currentIndexChanged, this, &frmListaSessao::escolheVista);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, [this] {
        GridDados->setFocus();
        if (GridDados->LinhasCount() > 0) GridDados->setCurrentIndex(GridDados->model()->index(0, 0));
    });

    // Opening.
    clsPostoVenda& p = postoActual();
    auto pinta = [&](QWidget* w, int fundo, int texto) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, platform::colorFromWin(p.CorTouch(fundo)));
        pal.setColor(QPalette::WindowText, platform::colorFromWin(p.CorTouch(texto)));
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    };
    pinta(this, 31, 32);
    pinta(lblTitulo, 33, 34);
    resize(pxSessoes(9000), pxSessoes(6000));
    UltimoDia = QDate::currentDate();
    PrimeiroDia = UltimoDia.addDays(-p.DiasSessao());
    vistas_.setIdForm(CodigoEcra);
    vistas_.grelha = GridDados;
    vistas_.Combo = cbViews;
    vistas_.AdoCn = cn_;
    {
        const QSignalBlocker b(cbViews);
        if (!vistas_.OpenLayoutForm()) InicializaGrelha(true);
    }
    if (vistas_.Activa && cbViews->isEnabled()) escolheVista();
    cbViews->setVisible(cbViews->isEnabled()); // no saved view: the title has the row
    Botao[1]->setEnabled(users::userFact().StatusProp(320));
    Timer1->start();
}

void frmListaSessao::escolheVista()
{
    if (cbViews->currentIndex() < 0) return;
    vistas_.SetLayout(cbViews->currentData().toInt());
    if (vistas_.Activa) InicializaGrelha(true);
}

void frmListaSessao::InicializaGrelha(bool aplicarVista)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString formato = config::configBase().VendasFormato;
    const QString filtro = vistas_.SQLFiltro();
    const QString anterior = GridDados->LayoutTexto();
    for (;;) {
        try {
            if (!cn_) throw db::DbError(91, QStringLiteral("Sem ligação à base de dados."));
            // Entries, exits and closing are the drawer's cash; the other payment kinds taken
            // in the session (their closing movements left out) stand beside them.
            QString sql = QStringLiteral("SELECT C.CodContaB, C.DescContaB, S.*, "
                                         " (SELECT ROUND(SUM(M.DebMovConta - M.CreMovConta), 4) FROM MovimentoContaB M "
                                         "  WHERE M.IdSessao = S.IdSessao AND M.IdMovConta = S.IdCaixaSessao AND NOT (M.%4) "
                                         "  AND M.IdTipoMovInterno <> %5) AS OutrosSessao "
                                         " FROM ContaBanco AS C "
                                         " INNER JOIN Sessao AS S ON C.IdContaB = S.IdCaixaSessao  WHERE IdContaB = %1"
                                         " AND DtIniSessao >= %2 AND DtIniSessao <= %3")
                              .arg(QString::number(postoActual().CaixaID()), DV2004RotinasBase::SQLData(PrimeiroDia),
                                   DV2004RotinasBase::SQLData(UltimoDia), QLatin1String(FechoCaixa::kCondNumerario),
                                   QString::number(postoActual().FchCaixaID()));
            // The view's own column filters: the saved view's SQL, run as the view says.
            if (!filtro.trimmed().isEmpty()) sql += QStringLiteral(" AND ") + filtro;
            sql += QStringLiteral(" ORDER BY S.IdSessao");
            const QString d1 = PrimeiroDia.toString(QStringLiteral("dd-MM-yyyy")), d2 = UltimoDia.toString(QStringLiteral("dd-MM-yyyy"));
            lblTitulo->setText(QStringLiteral("RESUMOS DE CAIXA ")
                               + (PrimeiroDia != UltimoDia ? QStringLiteral(" de ") + d1 + QStringLiteral(" a ") + d2 : QStringLiteral(" do dia ") + d1));
            db::Recordset rs = cn_->Query(sql);
            GridDados->setLinhas(rs);
            GridDados->LimpaColunas();
            const QString montante = formato + QStringLiteral(";(") + formato + QStringLiteral("); ");
            for (const ColunaSessao& k : kColunas) {
                widgets::ColunaGrelha& c = GridDados->AdicionaColuna(QString::fromLatin1(k.campo));
                c.Titulo = QString::fromUtf8(k.titulo);
                c.Descricao = QString::fromUtf8(k.descricao);
                if (k.largura > 0) c.Largura = k.largura;
                // The amounts show to users who see the till's totals.
                c.Visivel = k.visivel || (k.montante && users::userFact().StatusProp(320));
                c.AlinhamentoDados = k.alinhamento;
                if (k.alinhamento != 0) c.AlinhamentoTitulo = 1;
                if (k.montante) c.Formato = montante;
                if (QByteArray(k.campo) == "DtIniSessao") c.Formato = QStringLiteral("dd-MM-yyyy");
                if (QByteArray(k.campo).startsWith("DtIni") || QByteArray(k.campo).startsWith("Hr")) c.TextoNulo = QStringLiteral("N/D");
                if (QByteArray(k.campo) == "StatusSessao") c.TextoNulo = QStringLiteral("(N/A)");
            }
            if (vistas_.Activa) {
                if (!aplicarVista) vistas_.setStringLayout(anterior);
                vistas_.ConfiguraGrelha();
            } else {
                widgets::VistaGrelha& d = GridDados->Definicoes();
                d.Cabecalho[0] = QStringLiteral("\rRESUMOS DE CAIXA");
                d.Cabecalho[2] = QStringLiteral("CAIXA");
                d.ChavesGrupo.clear();
                d.ChavesOrdenacao = {widgets::ChaveVista{3, 1}, widgets::ChaveVista{4, 1}};
                GridDados->Aplica();
                vistas_.setStringLayout(GridDados->LayoutTexto());
            }
            Timer1->start();
            break;
        } catch (const std::exception& e) {
            QApplication::restoreOverrideCursor();
            // The error dialog with its exit button: exit stops the load, anything else retries.
            const auto* d = dynamic_cast<const db::DbError*>(&e);
            DV2004RotinasBase::GravaLogErro(QStringLiteral("FALHA AO CARREGAR LISTA RESUMOS DE CAIXA"), d ? d->number() : 0,
                                            d ? d->description() : QString::fromStdString(e.what()));
            if (DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR LISTA RESUMOS DE CAIXA"), 1)) return;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    QApplication::restoreOverrideCursor();
}

QString frmListaSessao::ValorColuna(const QString& campo) const
{
    const int linha = GridDados->currentIndex().row();
    if (linha < 0 || linha >= GridDados->LinhasCount()) return {};
    return GridDados->TextoCelula(linha, campo);
}

void frmListaSessao::ImprimeResumoSessao()
{
    const qint32 sessao = qint32(platform::Val(ValorColuna(QStringLiteral("IdSessao"))));
    const QString caixa = ValorColuna(QStringLiteral("CodContaB")).trimmed();
    const QDate data = DV2004RotinasBase::TextoParaData(ValorColuna(QStringLiteral("DtIniSessao"))).date();
    if (sessao <= 0) return;
    if (MostraMsgBox(QStringLiteral("CONFIRMA A IMPRESSÃO DE RESUMO DE CAIXA"), 36, QString()) != 6) return;
    const QString modelo = postoActual().ModeloResumo();
    if (modelo.left(1).toUpper() == u"L") {
        if (ImprimeListagem) ImprimeListagem(modelo, caixa, sessao, data);
    } else if (Imprime) {
        Imprime(QString(), sessao, modelo, postoActual().ImprimirResumo());
    }
}

void frmListaSessao::EscolhePeriodo()
{
    frmAlteraDataPlovex d(this);
    d.DataInferior = PrimeiroDia;
    d.DataSuperior = UltimoDia;
    d.exec();
    if (!d.ok) return;
    PrimeiroDia = d.DataInferior;
    UltimoDia = d.DataSuperior;
    InicializaGrelha(false);
}

void frmListaSessao::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        reject();
    } else if (e->key() == Qt::Key_F5) {
        Actualizar();
    } else {
        QDialog::keyPressEvent(e);
    }
}

void frmListaSessao::resizeEvent(QResizeEvent*) { ArrumaForm(); }

void frmListaSessao::ArrumaForm()
{
    const int m = pxSessoes(60), e = pxSessoes(30);
    const int w = width() - 2 * m, h = height() - 2 * m;
    const int altTitulo = pxSessoes(450), altBotao = pxSessoes(900), largNav = pxSessoes(1000);
    lblTitulo->setGeometry(m, m, w, altTitulo);
    cbViews->setGeometry(m + w - pxSessoes(3000) - e, m + (altTitulo - cbViews->sizeHint().height()) / 2, pxSessoes(3000), cbViews->sizeHint().height());
    for (int i = 3; i >= 0; --i) btVistas[size_t(i)]->setGeometry(m + w - (4 - i) * (altTitulo + e) + e, m, altTitulo, altTitulo);
    const int barra = m + h - altBotao;
    const int topoGrelha = m + altTitulo + e;
    GridDados->setGeometry(m, topoGrelha, w - e - largNav - m, barra - m - topoGrelha);
    const int larg = pxSessoes(2700);
    Botao[1]->setGeometry(m, barra, larg, altBotao);
    Botao[2]->setGeometry(m + w - larg, barra, larg, altBotao);
    Botao[0]->setGeometry(m + (w - larg) / 2, barra, larg, altBotao);
    const int x = GridDados->geometry().right() + 1 + m;
    Botao[5]->setGeometry(x, topoGrelha, largNav, altBotao);
    Botao[4]->setGeometry(x, topoGrelha + altBotao + e, largNav, altBotao);
    Botao[6]->setGeometry(x, barra - m - altBotao, largNav, altBotao);
    Botao[3]->setGeometry(x, barra - m - 2 * altBotao - e, largNav, altBotao);
}
