#include "pos/ui/frmMsgGuia.h"

#include "base/RotinasDialogos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "posting/clsDocumento.h"
#include "platform/Cores.h"
#include "platform/Twips.h"
#include "pos/tables/AnulaGuia.h"
#include "pos/ui/EcraTouch.h"
#include "ui/RotinasPostoCores.h"
#include "widgets/HotButton2a.h"

#include <QLabel>
#include <QProgressBar>

namespace {
int mgPx(int twips) { return platform::twipsToPixels(twips); }
constexpr int kMgLargura = 5760, kMgAltura = 2400;
const QRect kMgTitulo(120, 120, 5520, 1080);
} // namespace

frmMsgGuia::frmMsgGuia(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    setWindowTitle(QStringLiteral("Anular GUIA/CONTA Já Emitida?"));
    resize(mgPx(kMgLargura), mgPx(kMgAltura));
    ok = false;

    const clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    const quint32 fundo = quint32(p.CorTouch(31)), texto = quint32(p.CorTouch(32));
    EcraTouch::cores(this, fundo, texto);

    lblTitulo = new QLabel(QStringLiteral("Anular GUIA/CONTA Já Emitida?"), this);
    lblTitulo->setGeometry(mgPx(kMgTitulo.x()), mgPx(kMgTitulo.y()), mgPx(kMgTitulo.width()), mgPx(kMgTitulo.height()));
    lblTitulo->setAlignment(Qt::AlignCenter);
    lblTitulo->setWordWrap(true);
    EcraTouch::cores(lblTitulo, quint32(p.CorTouch(33)), quint32(p.CorTouch(34)));
    QFont f = lblTitulo->font();
    f.setPointSize(14);
    f.setBold(true);
    lblTitulo->setFont(f);

    // Over the title, hidden until an operation starts.
    Barra = new QProgressBar(this);
    Barra->setGeometry(mgPx(kMgTitulo.x() + 30), mgPx(kMgTitulo.y() + 30), mgPx(kMgTitulo.width() - 60), mgPx(kMgTitulo.height() - 60));
    Barra->setTextVisible(false);
    Barra->hide();

    const int larguraBt = (kMgLargura - 3 * 120) / 2;
    auto botao = [&](const QString& legenda, int x) {
        auto* b = new widgets::HotButton2a(this);
        b->setText(legenda);
        QFont bf = b->font();
        bf.setPointSize(14);
        bf.setBold(true);
        b->setFont(bf);
        b->setGeometry(mgPx(x), mgPx(1320), mgPx(larguraBt), mgPx(960));
        RotinasPosto::CoresBotaoResposta(*b, p);
        b->setEnabled(true);
        return b;
    };
    btConfirmar = botao(QStringLiteral("Confirmar"), 120);
    btCancelar = botao(QStringLiteral("Cancelar"), 240 + larguraBt);
    connect(btConfirmar, &QAbstractButton::clicked, this, &frmMsgGuia::Confirmar);
    connect(btCancelar, &QAbstractButton::clicked, this, &frmMsgGuia::Cancelar);
}

frmMsgGuia::~frmMsgGuia() = default;

void frmMsgGuia::Confirmar()
{
    ok = false;
    if (!AdoCn) return;
    ObjDoc = std::make_unique<clsDocumento>();
    ObjDoc->OnBegin = [this](int32_t maximo) {
        Barra->setRange(0, maximo);
        Barra->setValue(0);
        Barra->show();
    };
    ObjDoc->OnExecute = [this](const QString&) {
        Barra->setValue(std::min(Barra->value() + 1, Barra->maximum()));
        Barra->repaint();
    };
    ObjDoc->OnStop = [this](bool) { Barra->hide(); };
    QString texto;
    try {
        if (tables::AnulaGuia(*AdoCn, *ObjDoc, DocID, LinhaID, CodMesa, texto) == tables::ResultadoAnulaGuia::Anulada) {
            ok = true;
        } else {
            DV2004RotinasBase::MostraInfo(texto, QString(), 1, 0);
        }
    } catch (const db::DbError& e) {
        // The operator may confirm again or cancel.
        Barra->hide();
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO ANULAR DOCUMENTO"), e.number(), e.description());
        return;
    }
    Barra->hide();
    hide();
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void frmMsgGuia::Cancelar()
{
    ok = false;
    hide();
    done(QDialog::Rejected);
}
