#include "pos/ui/FrmQt2012.h"

#include "config/ConfigBase.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "widgets/BtnEnh.h"
#include "widgets/TouchPlatform.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using widgets::BtnEnh;

namespace {

BtnEnh* qtTecla(QWidget* pai, const QString& t)
{
    auto* b = new BtnEnh(pai);
    b->setCaption(t);
    b->setMinimumSize(72, 60);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString qtTexto(Currency c) { return platform::Format(c, QStringLiteral("0.####")); }

} // namespace

FrmQt2012::FrmQt2012(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Quantidade"));
    auto* g = new QGridLayout(this);
    QFont grande = font();
    grande.setPointSize(16);
    grande.setBold(true);
    LblTitulo = new QLabel(this);
    LblTitulo->setFont(grande);
    LblTitulo->setAlignment(Qt::AlignCenter);
    g->addWidget(LblTitulo, 0, 0, 1, 4);
    auto campo = [&](const QString& rotulo, int linha) {
        auto* l = new QLabel(rotulo, this);
        auto* e = new QLineEdit(this);
        e->setFont(grande);
        e->setAlignment(Qt::AlignRight);
        e->installEventFilter(this);
        g->addWidget(l, linha, 0);
        g->addWidget(e, linha, 1, 1, 3);
        connect(e, &QLineEdit::selectionChanged, this, [this, e] { campo_ = e; });
        return e;
    };
    EcrQt = campo(QStringLiteral("Quantidade"), 1);
    EcrPreco = campo(QStringLiteral("Preço"), 2);
    EcrDesconto = campo(QStringLiteral("Desconto %"), 3);
    EcrNotas = new QLineEdit(this);
    EcrNotas->setMaxLength(50);
    g->addWidget(new QLabel(QStringLiteral("Notas"), this), 4, 0);
    g->addWidget(EcrNotas, 4, 1, 1, 3);
    const char* teclas[] = {"7", "8", "9", "C", "4", "5", "6", "<", "1", "2", "3", ",", "0", "00"};
    for (int i = 0; i < 14; ++i) {
        const QString t = QString::fromLatin1(teclas[i]);
        BtnEnh* b = qtTecla(this, t);
        g->addWidget(b, 5 + i / 4, i % 4);
        connect(b, &QAbstractButton::clicked, this, [this, t] { tecla(t); });
    }
    BtEsgotado = qtTecla(this, QStringLiteral("Esgotado"));
    g->addWidget(BtEsgotado, 8, 2, 1, 2);
    connect(BtEsgotado, &QAbstractButton::clicked, this, [this] {
        bEsgotadoSaida = !bEsgotadoSaida;
        BtEsgotado->setCaption(bEsgotadoSaida ? QStringLiteral("Esgotado ✔") : QStringLiteral("Esgotado"));
    });
    BtCancela = qtTecla(this, QStringLiteral("Cancelar"));
    BtOk = qtTecla(this, QStringLiteral("Validar"));
    g->addWidget(BtCancela, 9, 0, 1, 2);
    g->addWidget(BtOk, 9, 2, 1, 2);
    connect(BtOk, &QAbstractButton::clicked, this, &FrmQt2012::Ok);
    connect(BtCancela, &QAbstractButton::clicked, this, &FrmQt2012::Cancela);
    campo_ = EcrQt;
}

void FrmQt2012::Mostra()
{
    LblTitulo->setText(MyTitle);
    EcrQt->setText(vQuant == QStringLiteral("0") ? QString() : vQuant);
    EcrPreco->setText(qtTexto(vPreco));
    EcrDesconto->setText(qtTexto(vDesconto));
    const bool precoLivre = EditaPreco || vPreco.isZero();
    EcrPreco->setReadOnly(!precoLivre);
    EcrPreco->setVisible(MostraPreco || precoLivre);
    EcrDesconto->setVisible(desconto && precoLivre);
    EcrNotas->setVisible(UsaNotas || !Observacoes.trimmed().isEmpty());
    EcrNotas->setText(Observacoes);
    BtOk->setCaption(Confirmar ? QStringLiteral("Confirmar") : QStringLiteral("Validar"));
    BtEsgotado->setCaption(bEsgotadoSaida ? QStringLiteral("Esgotado ✔") : QStringLiteral("Esgotado"));
    campo_ = EcrQt;
    EcrQt->setFocus();
}

void FrmQt2012::tecla(const QString& t)
{
    QLineEdit* e = campo_ ? campo_ : EcrQt;
    if (e->isReadOnly()) return;
    if (t == u'C') e->clear();
    else if (t == u'<') e->backspace();
    else if (t == u',' && e->text().contains(u',')) return;
    else e->insert(t);
}

void FrmQt2012::Ok()
{
    const int casas = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().PvpFormato);
    Currency q = DV2004RotinasBase::TextoParaMoeda(EcrQt->text());
    if (q.isZero() && !bAceitaZero) q = 1;
    vQuant = q.toString();
    vPreco = DV2004RotinasBase::ArredondaCasas(DV2004RotinasBase::TextoParaMoeda(EcrPreco->text()), casas);
    vDesconto = DV2004RotinasBase::ArredondaCasas(DV2004RotinasBase::TextoParaMoeda(EcrDesconto->text()), casas);
    Observacoes = EcrNotas->isVisible() || !EcrNotas->text().isEmpty() ? EcrNotas->text().trimmed() : QString();
    LoteID = 0;
    vBtCancela = false;
    accept();
}

void FrmQt2012::Cancela()
{
    vBtCancela = true;
    reject();
}
