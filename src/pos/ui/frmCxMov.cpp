#include "pos/ui/frmCxMov.h"

#include "accounts/clsTesouraria.h"
#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/Val.h"
#include "pos/clsSessao.h"
#include "pos/till/FechoCaixa.h"
#include "pos/ui/EcraCaixa.h"
#include "platform/Format.h"
#include "users/cls2004UserFact.h"
#include "print/RotinasImpressao.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVViewValor.h"
#include "widgets/PainelBotoes.h"
#include "widgets/frmVerTeclado.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QTime>
#include <QTimer>

using namespace widgets;
using RotinasPosto::MostraMsgBox;

namespace {

struct TipoMovimentoCaixa {
    int32_t id;
    QString codigo, descricao;
};

// The movement type of each kind: change float and top-up go in, withdrawal and payments out.
TipoMovimentoCaixa tipoMovimentoCaixa(short k)
{
    const clsPostoVenda& p = postoActual();
    switch (k) {
    case 0: return {p.TrcCaixaID(), p.TrcCaixaCodigo(), p.TrcCaixaDesc()};
    case 1: return {p.RefCaixaID(), p.RefCaixaCodigo(), p.RefCaixaDesc()};
    case 2: return {p.SgrCaixaID(), p.SgrCaixaCodigo(), p.SgrCaixaDesc()};
    default: return {p.CmpCaixaID(), p.CmpCaixaCodigo(), p.CmpCaixaDesc()};
    }
}
bool entradaCaixa(short k) { return k == 0 || k == 1; }

} // namespace

frmCxMov::frmCxMov(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"));
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    Imprime = impressao::ImprimeMovimentosCaixa;
    resize(EcraCaixa::px(7200), EcraCaixa::px(5700));

    lblTitulo = EcraCaixa::titulo(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"), this, QRect(EcraCaixa::px(60), EcraCaixa::px(60), EcraCaixa::px(7080), EcraCaixa::px(450)));
    frCaixa = EcraCaixa::moldura(this, QRect(EcraCaixa::px(60), EcraCaixa::px(570), EcraCaixa::px(7080), EcraCaixa::px(780)));
    TxtCaixa = EcraCaixa::visor(frCaixa, QRect(EcraCaixa::px(60), EcraCaixa::px(60), EcraCaixa::px(1500), EcraCaixa::px(660)));
    lblCampos[0] = EcraCaixa::campo(QStringLiteral("DATA"), frCaixa, QRect(EcraCaixa::px(1680), EcraCaixa::px(60), EcraCaixa::px(800), EcraCaixa::px(660)));
    EcrData = new QDateEdit(frCaixa);
    EcrData->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    EcrData->setGeometry(EcraCaixa::px(2500), EcraCaixa::px(60), EcraCaixa::px(2000), EcraCaixa::px(660));
    EcraCaixa::letraGrandeQueCabe(EcrData, QStringLiteral("00-00-0000"));
    lblCampos[1] = EcraCaixa::campo(QStringLiteral("Sessão Nº"), frCaixa, QRect(EcraCaixa::px(4620), EcraCaixa::px(60), EcraCaixa::px(1300), EcraCaixa::px(660)));
    lblSessao = EcraCaixa::visor(frCaixa, QRect(EcraCaixa::px(5940), EcraCaixa::px(60), EcraCaixa::px(1080), EcraCaixa::px(660)));

    frdados = EcraCaixa::moldura(this, QRect(EcraCaixa::px(60), EcraCaixa::px(1410), EcraCaixa::px(4860), EcraCaixa::px(4230)));
    OpTipoMov = new PainelBotoes(frdados);
    OpTipoMov->setLinhas(1);
    OpTipoMov->setColunas(4);
    OpTipoMov->setGeometry(0, 0, EcraCaixa::px(4860), EcraCaixa::px(1200));
    lblMov = EcraCaixa::titulo(QString(), frdados, QRect(0, EcraCaixa::px(1290), EcraCaixa::px(4860), EcraCaixa::px(450)));
    lblValor = lblMov; // the amount's caption is the movement's direction
    EcrValor = new DVViewValor(frdados);
    EcrValor->setGeometry(0, EcraCaixa::px(1800), EcraCaixa::px(3700), EcraCaixa::px(900));
    btValor = EcraCaixa::botao(QStringLiteral("€"), QStringLiteral("VALOR"), frdados, QRect(EcraCaixa::px(3760), EcraCaixa::px(1800), EcraCaixa::px(1100), EcraCaixa::px(900)));
    txtMov = EcraCaixa::visor(frdados, QRect(0, EcraCaixa::px(2820), EcraCaixa::px(3700), EcraCaixa::px(900)));
    QFont f = txtMov->font();
    f.setPointSize(11);
    txtMov->setFont(f);
    txtMov->setWordWrap(true);
    btDesc = EcraCaixa::botao(QStringLiteral("Texto"), QStringLiteral("TEXTO"), frdados, QRect(EcraCaixa::px(3760), EcraCaixa::px(2820), EcraCaixa::px(1100), EcraCaixa::px(900)));

    OkButton = EcraCaixa::botao(QStringLiteral("OK"), QStringLiteral("OK"), this, QRect(EcraCaixa::px(5040), EcraCaixa::px(1410), EcraCaixa::px(2100), EcraCaixa::px(2085)));
    CancelButton = EcraCaixa::botao(QStringLiteral("Cancelar"), QStringLiteral("CANCEL"), this, QRect(EcraCaixa::px(5040), EcraCaixa::px(3555), EcraCaixa::px(2100), EcraCaixa::px(2085)));
    lblFont = EcraCaixa::fonteBotoes(this);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        VerificaSessao();
    });
    connect(OpTipoMov, &PainelBotoes::OnPressButton, this, &frmCxMov::EscolheTipo);
    connect(btValor, &BtnEnh::clicked, this, &frmCxMov::EscolheValor);
    connect(btDesc, &BtnEnh::clicked, this, &frmCxMov::EditaDescricao);
    connect(OkButton, &BtnEnh::clicked, this, &frmCxMov::Gravar);
    connect(CancelButton, &BtnEnh::clicked, this, &frmCxMov::Cancelar);

    // Load.
    EcrData->setDate(QDate::currentDate());
    setValor(0);
    txtMov->clear();
    lblSessao->setText(QStringLiteral("0"));
    DesenhaEcra();
    frCaixa->setEnabled(false);
    frdados->setEnabled(true);
    OkButton->setEnabled(false);
    CancelButton->setEnabled(false);
    Timer1->start();
    TxtCaixa->setText(postoActual().CaixaCodigo());
}

void frmCxMov::DesenhaEcra()
{
    const clsPostoVenda& p = postoActual();
    EcraCaixa::cores(this, 31, 32);
    EcraCaixa::cores(frCaixa, 31, 32);
    EcraCaixa::cores(frdados, 31, 32);
    EcraCaixa::cores(lblTitulo, 33, 34);
    for (QLabel* l : lblCampos) EcraCaixa::cores(l, 31, 32);
    EcraCaixa::cores(lblMov, 33, 34);
    const QStringList nomes{QStringLiteral("Trocos"), QStringLiteral("Reforço"), QStringLiteral("Sangria"), QStringLiteral("Pagamentos")};
    for (short i = 0; i < 4; ++i) {
        OpTipoMov->setBotaoTexto(i, nomes[i]);
        OpTipoMov->setBotaoBordasVisible(i, false);
    }
    OpTipoMov->setCanHaveFocus(false);
    OpTipoMov->setBackColor(quint32(p.CorTouch(31)));
    OpTipoMov->setColorBotoes(quint32(p.CorTouch(33)));
    OpTipoMov->setForeColor(quint32(p.CorTouch(34)));
    OpTipoMov->setContornoColor(quint32(p.CorTouch(67)));
    OpTipoMov->setContorno(3);
    OpTipoMov->setEfeito3D(p.BT_Depth(5));
    EscolheTipo(0);
    EcrValor->setValorFormat(config::configBase().VendasFormato);
    for (BtnEnh* b : {OkButton, CancelButton, btDesc, btValor}) EcraCaixa::lookBotao(b, this, lblFont);
}

void frmCxMov::setValor(Currency v)
{
    valor_ = v;
    EcrValor->setValor(v.toDouble());
}

QString frmCxMov::Descricao() const { return txtMov->text(); }
void frmCxMov::setDescricao(const QString& d) { txtMov->setText(d); }

void frmCxMov::fecha()
{
    hide();
    done(QDialog::Accepted);
}

void frmCxMov::EscolheTipo(short indice)
{
    if (indice >= 0 && indice <= 3) {
        setDescricao(tipoMovimentoCaixa(indice).descricao);
        lblMov->setText(entradaCaixa(indice) ? QStringLiteral("ENTRADA DE :") : QStringLiteral("SAÍDA DE :"));
    }
    for (short i = 0; i < 4; ++i) OpTipoMov->setBotaoBordasVisible(i, i == indice);
    TipoMovCaixa = indice;
}

void frmCxMov::VerificaSessao()
{
    // Loaded once: a deferred load coming late (a busy till) would put back the first kind over
    // the one the operator chose, and a cash out would be posted as cash in.
    Timer1->stop();
    if (sessao().SessaoPrincipalID > 0) {
        CarregaDadosSessao();
        return;
    }
    MostraMsgBox(QStringLiteral("NÃO TEM NUMA SESSÃO ACTIVA"), 36, QString());
    fecha();
}

void frmCxMov::CarregaDadosSessao()
{
    const clsSessao& s = sessao();
    EcrData->setDate(s.SessaoData);
    lblSessao->setText(QString::number(s.SessaoNumero));
    TxtCaixa->setText(postoActual().CaixaCodigo());
    bool semMovimentos = true;
    try {
        db::Connection* cn = postoActual().AdoCn();
        if (!cn) throw db::DbError(0, QStringLiteral("Sem ligação à base de dados."));
        const db::Recordset rs = cn->Query(QStringLiteral("SELECT Sum(CreMovConta) as Credito, Sum(DebMovConta) as Debito "
                                                          " FROM MovimentoContaB GROUP BY IdMovConta, IdSessao "
                                                          " HAVING IdMovConta = %1 AND IdSessao = %2")
                                               .arg(QString::number(postoActual().CaixaID()), QString::number(s.SessaoPrincipalID)));
        semMovimentos = rs.Eof();
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"), e.number(), e.description());
    }
    OkButton->setEnabled(true);
    CancelButton->setEnabled(true);
    EscolheTipo(0);
    frdados->setEnabled(true);
    if (semMovimentos) DV2004RotinasBase::MostraInfo(QStringLiteral("SESSÃO SEM MOVIMENTOS"), QStringLiteral("Dorvamelix"), 1);
}

void frmCxMov::EscolheValor()
{
    Currency v = valor_;
    if (EcraCaixa::pedeValor(this, v)) setValor(v);
}

void frmCxMov::EditaDescricao()
{
    frmVerTeclado& t = frmVerTeclado::instancia();
    t.Titulo = QStringLiteral("Editar a descrição do Movimento");
    t.campo = QStringLiteral("Descrição");
    t.texto = Descricao();
    t.ShowForm(this);
    if (t.bOk) setDescricao(t.texto);
}

void frmCxMov::Cancelar() { fecha(); }

void frmCxMov::Gravar()
{
    clsSessao& s = sessao();
    clsPostoVenda& p = postoActual();
    const bool dentro = entradaCaixa(TipoMovCaixa);
    const Currency debito = dentro ? valor_ : Currency(0);
    const Currency credito = dentro ? Currency(0) : valor_;
    if ((debito + credito).isZero()) {
        MostraMsgBox(QStringLiteral("VALOR DE MOVIMENTO INVÁLIDO"), 48, QString());
        return;
    }
    const TipoMovimentoCaixa tipo = tipoMovimentoCaixa(TipoMovCaixa);
    try {
        db::Connection* cn = p.AdoCn();
        if (!cn) throw db::DbError(0, QStringLiteral("Sem ligação à base de dados."));
        // Cash out of the drawer beyond what it holds: refused, unless a supervisor confirms
        // that excess, named in the question.
        const auto texto = [](Currency v) { return platform::Format(v, config::configBase().VendasFormato); };
        const auto recusa = [&](Currency emCaixa) {
            MostraMsgBox(QStringLiteral("SAÍDA DE %1 SUPERIOR AO NUMERÁRIO EM CAIXA (%2).\rSÓ UM SUPERVISOR A PODE CONFIRMAR.")
                             .arg(texto(credito), texto(emCaixa)),
                         48, QString());
        };
        bool excessoConfirmado = false;
        if (!dentro) {
            const Currency emCaixa = FechoCaixa::NumerarioEmCaixa(*cn, p.CaixaID(), s.SessaoPrincipalID);
            if (credito > emCaixa) {
                if (!users::userFact().Supervisor) {
                    recusa(emCaixa);
                    return;
                }
                if (MostraMsgBox(QStringLiteral("O NUMERÁRIO EM CAIXA É %1.\rCONFIRMA A SAÍDA DE %2 (MAIS %3 DO QUE O CAIXA TEM)?")
                                     .arg(texto(emCaixa), texto(credito), texto(credito - emCaixa)),
                                 36, QString())
                    != 6)
                    return;
                excessoConfirmado = true;
            }
        }
        clsTesouraria tes;
        tes.setAdoCn(cn);
        MovTesouraria m;
        m.Conta = p.CaixaID();
        m.TipoMov = tipo.id;
        m.Numero = (tipo.codigo + QStringLiteral("-") + QString::number(int(platform::Val(lblSessao->text())))).left(20);
        m.Descricao = Descricao().left(50);
        m.DataMov = m.DataVenc = m.DataValor = m.DataUltMov = EcrData->date();
        m.Debito = debito;
        m.Credito = credito;
        m.ValorUltMov = debito - credito;
        m.Observacoes = QTime::currentTime().toString(QStringLiteral("hh:mm:ss")).left(5);
        m.ControloData = QDate::currentDate();
        m.ControloUser = s.ActivoUser();
        m.Situacao = 1;
        m.Sessao = s.SessaoPrincipalID;
        db::Transaccao t(*cn);
        if (!t.ok()) cn->throwLastError();
        if (!dentro && !excessoConfirmado) {
            // Read again with the session locked: a sale point taking cash out meanwhile counts.
            cn->Exec(QStringLiteral("UPDATE Sessao SET StatusSessao = StatusSessao WHERE IdSessao = ?"), {s.SessaoPrincipalID});
            const Currency emCaixa = FechoCaixa::NumerarioEmCaixa(*cn, p.CaixaID(), s.SessaoPrincipalID);
            if (credito > emCaixa) {
                t.Rollback();
                recusa(emCaixa);
                return;
            }
        }
        platform::Resultado r = tes.InserirMovSimples(m);
        const platform::ResultadoDe<int32_t> movimento = r ? tes.ProcuraIDMovimento(p.CaixaID()) : platform::ResultadoDe<int32_t>(r);
        if (const platform::Resultado& falha = movimento.resultado(); !falha) {
            t.Rollback();
            RotinasPosto::MostraFalha(falha);
            return;
        }
        if (!t.Commit()) cn->throwLastError();
        fecha();
        // Printed after the commit: a print failure leaves the movement posted.
        if (Imprime) Imprime(QString::number(*movimento), s.SessaoPrincipalID, p.ModeloMovimento(), p.ImprimirMovimento());
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"), e.number(), e.description());
    }
}
