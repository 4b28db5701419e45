#include "app/frmLogin.h"
#include "config/ui/AvisosConfig.h"
#include "base/Brel2004Rotinas.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "db/RotinasSQL.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/RegistoBackup.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "base/DefinicoesAssinatura.h"
#include "documents/TextoQRCode.h"
#include "platform/Twips.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVFrame3D.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <exception>

using namespace widgets;

using platform::twipsToPixels;

namespace {

// The listing settings the configuration load feeds, for the whole run.
config::ListaCfgBase& loginListaCfg()
{
    static config::ListaCfgBase l;
    return l;
}

// The database's name as the identification shows it.
QString nomeBaseDados(const db::Connection& cn) { return db::databaseName(cn.params()); }

} // namespace

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Verificação da Base de Dados"));
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    resize(twipsToPixels(7500LL), twipsToPixels(3600LL));

    Fundo = new DVFrame3D(this);
    Fundo->setTituloTexto(windowTitle());
    Fundo->setTituloFechar(false);
    Fundo->setLicenca(config::empresa().EmpresaNome);
    frFundo = new QFrame(Fundo);
    lbMensErro = new QLabel(frFundo);
    lbMensErro->setWordWrap(true);
    lbMensErro->setAlignment(Qt::AlignCenter);
    QFont f = lbMensErro->font();
    f.setPointSize(12);
    f.setBold(true);
    lbMensErro->setFont(f);
    cmdCancel = new BtnEnh(frFundo);
    cmdCancel->setCaption(QStringLiteral("Cancelar"));
    cmdCancel->setTag(QStringLiteral("EXIT"));
    CmdBackup = new BtnEnh(frFundo);
    CmdBackup->setCaption(QStringLiteral("Cópia de Segurança"));
    CmdBackup->setTag(QStringLiteral("BACKUP"));
    CmdBackup->hide();
    CmdContinuar = new BtnEnh(frFundo);
    CmdContinuar->setCaption(QStringLiteral("Continuar"));
    CmdContinuar->setTag(QStringLiteral("CONTINUAR"));
    CmdContinuar->setToolTip(QStringLiteral("Continuar sem fazer a cópia de segurança agora"));
    CmdContinuar->hide();
    cmdCancel->hide();
    connect(cmdCancel, &BtnEnh::clicked, this, &frmLogin::reject);
    connect(CmdBackup, &BtnEnh::clicked, this, &frmLogin::copia);
    connect(CmdContinuar, &BtnEnh::clicked, this, &frmLogin::continua);

    // Loading: every step goes on whatever the one before gave.
    lbMensErro->setText(QStringLiteral("A verificar a base de dados, aguarde por favor..."));
    auto& v = DV2004RotinasBase::Valores();
    clsVunkeCfg& ctx = clsVunkeCfg::instancia();
    cn_ = &ctx.AdoPosto();
    // The time-outs are read only after this screen: none applies to this connection.
    const int tl = v.TempoLigacao, tc = v.TempoComando;
    v.TempoLigacao = v.TempoComando = 0;
    try {
        if (const platform::Resultado r = ctx.AbrirLigacoes(); !r) {
            MostraFalhaLigacoes(r);
            v.ErroLigacaoInicial = 1;
        }
    } catch (...) {
        v.ErroLigacaoInicial = 1;
    }
    v.TempoLigacao = tl;
    v.TempoComando = tc;
    config::empresa().AdoCn = cn_;
    config::empresa().Motor = &cn_->motor();
    ctx.CfgPosto().setActualizar(false);

    // The checks run once the window is on the screen: its first frame starts them (see
    // paintEvent), rather than a guess at how long a window takes to appear.
    Timer2 = new QTimer(this);
    Timer2->setSingleShot(true);
    Timer2->setInterval(0);
    connect(Timer2, &QTimer::timeout, this, [this] {
        Timer2->stop();
        repaint();
        if (DV2004RotinasBase::Valores().ErroLigacaoInicial <= 0) verifica();
        else MostraErroLigacao(QString());
    });
}

frmLogin::~frmLogin()
{
    // Checks that passed hand the sale point's connection on to the rest of the start.
    if (cn_ && cn_->IsOpen() && !ok) cn_->Close();
}

void frmLogin::verifica()
{
    config::Cls2004Empresa& emp = config::empresa();
    // A company not there is refused in its own words; a read that failed says so.
    if (const platform::Resultado lida = emp.LerConfig(); !lida) {
        MostraErroLigacao(lida.texto());
        return;
    }
    // The certification phrases the signed documents print after their signature characters.
    emp.DefinirCertificado(DV2004RotinasBase::CertificadoAT());
    // What the server's judge of a series' first number reads on PostgreSQL, for SQLite's listing scripts.
    db::Connection::setEmpresaComTexto(emp.LicencaPais == u"PT");
    TerminaVerificacao(2);
    clsPostoVenda& posto = clsVunkeCfg::instancia().CfgPosto();
    posto.setIndiceConfig(-1);
    posto.setNomeConfig(QStringLiteral("CONFIGURAÇÃO BASE"));
    // The dialect of the engine the company runs on (the classic program set SQL Server here).
    cn_->motor().Iniciar(db::cls2004MotorSQL::kindOf(cn_->engine()));
    emp.MoedaBase = 2;
    if (Brel2004Rotinas::BaseDadosDesactualizada(*cn_, false)) {
        MostraErroLigacao(QStringLiteral("Tem actualizar base de Dados no BackOffice"));
        return;
    }
    QString mensagem;
    lembrete_ = false;
    if (!CarregaConfiguracaoInicial(mensagem)) {
        MostraErroLigacao(mensagem);
        CmdContinuar->setVisible(lembrete_);
        return;
    }
    verificaAssinatura();
}

void frmLogin::continua()
{
    // The operator chose to go on without the backup: the checks after the reminder.
    if (!lembrete_) return;
    lembrete_ = false;
    for (BtnEnh* b : {CmdBackup, CmdContinuar, cmdCancel}) b->hide();
    lbMensErro->setFrameShape(QFrame::NoFrame);
    lbMensErro->setText(QStringLiteral("A verificar a base de dados, aguarde por favor..."));
    parado_ = false;
    TerminaVerificacao(2);
    verificaAssinatura();
}

void frmLogin::verificaAssinatura()
{
    try {
        clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
        const QString teste = QStringLiteral("1234FED23");
        const platform::ResultadoDe<QString> assinatura = rsa.AssinaturaRSA(teste);
        if (!assinatura) {
            // A pass phrase that cannot be opened here is told by the file it needs, not by the
            // key's "empty password".
            const QString frase = DefinicoesAssinatura::ProblemaFrase();
            MostraErroLigacao(frase.isEmpty() ? assinatura.resultado().texto() : frase);
            return;
        }
        // The public key is what checks the signatures later: it must be there, sound, and
        // of the same pair (it recovers the test signature's digest).
        const platform::ResultadoDe<QString> digest = rsa.DescodificarAssinatura(*assinatura);
        if (!digest) {
            MostraErroLigacao(digest.resultado().texto());
            return;
        }
        if (*digest != rsa.GeraSHA1(teste)) {
            MostraErroLigacao(QStringLiteral("A chave pública (mykeyPU.pem) não é a da chave privada."));
            return;
        }
    } catch (const std::exception&) {
        ok = false;
        MostraErroLigacao(QStringLiteral("FALHA GERAL NO ACESSO À TABELA DE UTILIZADORES"));
        cmdCancel->setFocus();
        return;
    }
    ok = true;
    hide();
}

bool frmLogin::CarregaConfiguracaoInicial(QString& mensagem)
{
    try {
        const db::cls2004MotorSQL& m = cn_->motor();
        db::Recordset rs = cn_->Query(QStringLiteral("SELECT ") + DV2004RotinasBase::SQLTexto(nomeBaseDados(*cn_))
                                      + QStringLiteral(" AS NOMEDB, ") + m.DataServidorTexto() + QStringLiteral(" AS MyData"));
        if (rs.Eof()) {
            mensagem = QStringLiteral("Não foi possível identificar o tipo de Base de dados.");
            return false;
        }
        const QString nomeDB = rs.Text(QStringLiteral("NOMEDB"));
        const QString data = rs.Text(QStringLiteral("MyData"));

        config::ConfigBase& cfg = config::configBase();
        cfg.CfgLista = &loginListaCfg();
        cfg.AdoConnection = DV2004RotinasBase::Valores().LigacaoPrincipal;
        const platform::ResultadoDe<QList<config::ConfigBase::AvisoLeitura>> carregada = cfg.LoadConfig(cn_);
        if (!carregada) {
            // Settings not read whole are no start: the checks end here, as for any failure of the load.
            const platform::Resultado& f = carregada.resultado();
            DV2004RotinasBase::MostraErro(QStringLiteral("IDENTIFICAR/CONTROLAR TIPO DE BD"), -1, f.paraRegisto());
            mensagem = f.texto();
            return false;
        }
        MostraAvisosLeitura(*carregada);

        QString nome, dataHora, dispositivo, local;
        bool criada = false;
        const platform::Resultado registo = config::UltimoBackup(*cn_, nomeDB, nome, dataHora, dispositivo, local, criada);
        const bool lido = registo.ok();
        if (lido) {
            cfg.BACKLast_Device = dispositivo;
            cfg.setBACKLast_DtHr(dataHora);
            cfg.BACKLast_Nome = nome;
            cfg.BACKLast_Local = local;
        } else {
            DV2004RotinasBase::MostraErro(registo.texto(), cn_->lastErrorNumber(), registo.textoMotor());
            mensagem = QStringLiteral("Falha ao obter dados do último backup da base de dados.");
        }
        const QDateTime hoje = DV2004RotinasBase::TextoParaData(data.left(10));
        const QDateTime ultimo = DV2004RotinasBase::TextoParaData(cfg.BACKLast_DtHr().left(10));
        // A date that does not read counts as never backed up.
        const qint64 dias = hoje.isValid() && ultimo.isValid() ? ultimo.date().daysTo(hoje.date()) : qint64(1) << 40;
        if (dias >= cfg.BackupDias && cfg.Circulado51000()) {
            mensagem = QStringLiteral("Copia de segurança expirou! Efectue cópia de segurança.");
            CmdBackup->show();
            lembrete_ = lido;
            return false;
        }
        return lido;
    } catch (const std::exception& e) {
        auto& v = DV2004RotinasBase::Valores();
        if (const auto* d = dynamic_cast<const db::DbError*>(&e)) v.ErroCorrente = {d->number(), d->description()};
        else v.ErroCorrente = {-1, QString::fromLocal8Bit(e.what())};
        DV2004RotinasBase::MostraErro(QStringLiteral("IDENTIFICAR/CONTROLAR TIPO DE BD"));
        return false;
    }
}

void frmLogin::MostraErroLigacao(const QString& mensagem)
{
    ok = false;
    QString texto = mensagem;
    if (texto.isEmpty()) {
        const short codigo = DV2004RotinasBase::Valores().ErroLigacaoInicial;
        texto = codigo == 1 ? QStringLiteral("Falha na Ligaçao inicial à Base de Dados")
                            : QStringLiteral("Erro Nº %1 na Base de Dados. Contacte o seu fornecedor.").arg(codigo);
    }
    lbMensErro->setText(texto);
    lbMensErro->setFrameShape(QFrame::Box);
    parado_ = true;
    TerminaVerificacao(0);
}

void frmLogin::TerminaVerificacao(short estado)
{
    if (estado == 0) cmdCancel->show();
    else if (estado == 2) cmdCancel->hide();
    estado_ = estado;
}

void frmLogin::reject()
{
    ok = false;
    hide();
}

void frmLogin::copia()
{
    lbMensErro->setText(QStringLiteral("A efectuar a cópia de segurança, aguarde por favor..."));
    DV2004RotinasBase::Valores().ErroLigacaoInicial = 0;
    CmdBackup->hide();
    CmdContinuar->hide();
    cmdCancel->hide();
    // The backup screen, as the program runs it at login (base::servicos()).
    if (base::servicos().abreEcra(QStringLiteral("frmCopia"), this)) {
        lbMensErro->setFrameShape(QFrame::NoFrame);
        parado_ = false;
        Timer2->start();
    } else {
        reject();
    }
}

void frmLogin::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    // Queued behind the rest of this frame (the children's paint and the flush).
    if (!desenhado_) {
        desenhado_ = true;
        Timer2->start();
    }
}

void frmLogin::resizeEvent(QResizeEvent*)
{
    Fundo->setGeometry(rect());
    // The frame lays its own parts out on its resize, which may still be pending.
    QTimer::singleShot(0, this, &frmLogin::posiciona);
    posiciona();
}

void frmLogin::posiciona()
{
    const auto px = [](float t) { return twipsToPixels(double(t)); };
    frFundo->setGeometry(px(Fundo->AreaLeft()), px(Fundo->AreaTop()), px(Fundo->AreaWith()), px(Fundo->AreaHeight()));
    const int m = twipsToPixels(120LL), bh = twipsToPixels(700LL);
    // Three keys side by side within the frame.
    const int bw = std::min(twipsToPixels(2400LL), (frFundo->width() - 4 * m) / 3);
    cmdCancel->setGeometry(frFundo->width() - m - bw, frFundo->height() - m - bh, bw, bh);
    CmdBackup->setGeometry(m, frFundo->height() - m - bh, bw, bh);
    CmdContinuar->setGeometry((frFundo->width() - bw) / 2, frFundo->height() - m - bh, bw, bh);
    lbMensErro->setGeometry(m, m, frFundo->width() - 2 * m, CmdBackup->y() - twipsToPixels(30LL) - m);
}
