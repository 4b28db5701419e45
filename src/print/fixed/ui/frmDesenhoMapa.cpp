#include "print/fixed/ui/frmDesenhoMapa.h"

#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/Twips.h"
#include "print/fixed/Cls2004EditObjectoX.h"
#include "print/fixed/EditorElementos.h"
#include "print/fixed/ui/CanvasLayout.h"
#include "print/layouts/cls2004ConfigMapa.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// An A4 page, in twips.
constexpr double kLarguraPagina = 11906, kAlturaPagina = 16838;
int numeroElemento(const QString& chave) { return chave.startsWith(u'E') ? chave.mid(1).toInt() : 0; }
} // namespace

frmDesenhoMapa::frmDesenhoMapa(db::Connection* cn, QWidget* parent) : QDialog(parent), cn_(cn)
{
    setObjectName(QStringLiteral("frmDesenhoMapa"));
    setWindowTitle(QStringLiteral("Desenhador de Mapas"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Mapa:"), this));
    mapas_ = new QComboBox(this);
    mapas_->setAccessibleName(QStringLiteral("Mapa"));
    topo->addWidget(mapas_, 1);
    auto* adiciona = new QPushButton(QStringLiteral("Adicionar Campo"), this);
    auto* grava = new QPushButton(QStringLiteral("Gravar"), this);
    auto* fecha = new QPushButton(QStringLiteral("Fechar"), this);
    for (QPushButton* b : {adiciona, grava, fecha}) topo->addWidget(b);

    canvas_ = new CanvasLayout;
    canvas_->setFixedSize(platform::twipsToPixels(kLarguraPagina), platform::twipsToPixels(kAlturaPagina));
    auto* rolo = new QScrollArea(this);
    rolo->setWidget(canvas_);
    campos_ = new QListWidget(this);
    campos_->setAccessibleName(QStringLiteral("Campos"));
    for (qint16 i = 1; i <= catalogo_.Numero(); ++i)
        campos_->addItem(catalogo_.CampoNome(i) + QStringLiteral(" - ") + catalogo_.CampoDesc(i));
    campos_->setCurrentRow(0);
    campos_->setMaximumWidth(320);
    auto* meio = new QHBoxLayout;
    meio->addWidget(rolo, 1);
    meio->addWidget(campos_);
    estado_ = new QLabel(this);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(topo);
    tudo->addLayout(meio, 1);
    tudo->addWidget(estado_);
    resize(780, 560); // an 800x600 screen

    connect(adiciona, &QPushButton::clicked, this, &frmDesenhoMapa::AdicionaCampo);
    connect(grava, &QPushButton::clicked, this, [this] { Grava(); });
    connect(fecha, &QPushButton::clicked, this, &QDialog::reject);

    if (cn_) {
        db::Recordset rs = cn_->OpenRecordset(QStringLiteral("SELECT CodModelo FROM Modelos WHERE TipoModelo = 1 ORDER BY CodModelo"));
        if (!rs.ok()) estado_->setText(QStringLiteral("Não foi possível ler os mapas de impressão: ") + rs.error());
        for (; rs.ok() && !rs.Eof(); rs.MoveNext()) mapas_->addItem(rs.Text(0).trimmed());
    }
    connect(mapas_, &QComboBox::currentTextChanged, this, [this](const QString& c) { Abre(c); });
    if (mapas_->count() > 0) Abre(mapas_->currentText());
    else if (estado_->text().isEmpty()) estado_->setText(QStringLiteral("Não há mapas de impressão configuráveis."));
}

frmDesenhoMapa::~frmDesenhoMapa() = default;

void frmDesenhoMapa::limpa()
{
    for (Elemento& e : elementos_) {
        for (QObject* c : {e.e->Objecto(), e.e->Bordas(), e.e->Imagem()}) delete c;
    }
    elementos_.clear();
    for (QFrame* f : canvas_->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) delete f;
    grelha_ = GrelhaLayout();
    linhas_.clear();
    aArrastar_ = nullptr;
}

double frmDesenhoMapa::inicioBanda(int seccao) const
{
    double y = 0;
    for (int b = 1; b <= seccao && b <= 2; ++b)
        for (const Cls07EditObj& l : linhas_)
            if (l.chave == QStringLiteral("E%1").arg(b)) y += l.numero(QStringLiteral("Altura"));
    return y;
}

bool frmDesenhoMapa::Abre(const QString& codigo)
{
    limpa();
    codigo_ = codigo.trimmed();
    if (!cn_) return false;
    db::Recordset rs = cn_->OpenRecordset(QStringLiteral("SELECT ConfModelo FROM Modelos WHERE CodModelo = ?"), {codigo_});
    if (!rs.ok() || rs.Eof()) {
        estado_->setText(QStringLiteral("Não foi possível ler o mapa %1: %2").arg(codigo_, rs.ok() ? QStringLiteral("não existe") : rs.error()));
        return false;
    }
    linhas_ = cls2004ConfigMapa::LeLayout(rs.Text(0));
    // The band limits, as lines across the page.
    for (int b = 1; b <= 3; ++b) {
        auto* l = new QFrame(canvas_);
        l->setFrameShape(QFrame::HLine);
        l->setGeometry(0, platform::twipsToPixels(inicioBanda(b)), canvas_->width(), 2);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->show();
    }
    for (size_t i = 0; i < linhas_.size(); ++i)
        if (numeroElemento(linhas_[i].chave) >= 4) mostra(i);
    estado_->setText(QStringLiteral("Mapa %1: %2 elementos.").arg(codigo_).arg(elementos_.size()));
    return true;
}

void frmDesenhoMapa::mostra(size_t linha)
{
    const Cls07EditObj& r = linhas_[linha];
    Elemento el;
    el.linha = linha;
    el.base = inicioBanda(r.inteiro(QStringLiteral("Seccao")));
    el.e = std::make_unique<cls2004EditElemento>();
    auto* legenda = new ControloCanvas(ControloCanvas::Legenda, canvas_);
    el.e->setObjecto(legenda);
    el.e->setBordas(new ControloCanvas(ControloCanvas::Moldura, canvas_));
    el.e->setImagem(new ControloCanvas(ControloCanvas::Imagem, canvas_));
    el.e->setTemBorders(false);
    el.e->setEsquerda(float(r.numero(QStringLiteral("Esquerda"))));
    el.e->setTopo(float(el.base + r.numero(QStringLiteral("Topo"))));
    el.e->setLargura(float(std::max(200.0, r.numero(QStringLiteral("Largura")))));
    el.e->setAltura(float(std::max(200.0, r.numero(QStringLiteral("Altura")))));
    const QString campo = r.texto(QStringLiteral("CampoNome")).trimmed();
    el.e->setCampoNome(campo);
    el.e->setTexto(campo.isEmpty() ? r.texto(QStringLiteral("texto")) : r.texto(QStringLiteral("texto")) + u'[' + campo + u']');
    QFont f(r.texto(QStringLiteral("LetraName")).isEmpty() ? QStringLiteral("Arial") : r.texto(QStringLiteral("LetraName")));
    f.setPointSizeF(r.numero(QStringLiteral("LetraSize")) > 0 ? r.numero(QStringLiteral("LetraSize")) : 8);
    el.e->setLetra(f);
    el.legenda = legenda;
    legenda->setCursor(Qt::SizeAllCursor);
    legenda->installEventFilter(this);
    // The editor keeps each element's record in its layout grid.
    Cls2004EditObjectoX registo;
    registo.setGrelha(&grelha_);
    if (registo.AddColumn(qint16(numeroElemento(r.chave)))) EditorElementos::Guarda(*el.e, registo);
    elementos_.push_back(std::move(el));
}

void frmDesenhoMapa::AdicionaCampo()
{
    if (codigo_.isEmpty() || linhas_.empty()) return;
    const qint16 i = qint16(campos_->currentRow() + 1);
    const QString campo = catalogo_.CampoNome(i);
    if (campo.isEmpty()) return;
    int n = 3;
    for (const Cls07EditObj& l : linhas_) n = std::max(n, numeroElemento(l.chave));
    Cls07EditObj novo;
    novo.chave = QStringLiteral("E%1").arg(n + 1);
    novo.define(QStringLiteral("Seccao"), 0);
    novo.define(QStringLiteral("CampoNome"), campo);
    novo.define(QStringLiteral("Esquerda"), 0);
    novo.define(QStringLiteral("Topo"), 0);
    novo.define(QStringLiteral("Largura"), 2400);
    novo.define(QStringLiteral("Altura"), 260);
    novo.define(QStringLiteral("LetraName"), QStringLiteral("Arial"));
    novo.define(QStringLiteral("LetraSize"), 9);
    linhas_.push_back(novo);
    mostra(linhas_.size() - 1);
    estado_->setText(QStringLiteral("Campo %1 acrescentado ao mapa %2.").arg(campo, codigo_));
}

bool frmDesenhoMapa::Grava()
{
    if (!cn_ || codigo_.isEmpty()) return false;
    // Canvas, element record, map row: each element's place as the designer left it.
    for (Elemento& el : elementos_) {
        Cls2004EditObjectoX registo;
        registo.setGrelha(&grelha_);
        if (!registo.SetColumn(qint16(numeroElemento(linhas_[el.linha].chave)))) continue;
        EditorElementos::Guarda(*el.e, registo);
        Cls07EditObj& r = linhas_[el.linha];
        r.define(QStringLiteral("Esquerda"), std::max(0.0, double(registo.Esquerda())));
        r.define(QStringLiteral("Topo"), std::max(0.0, double(registo.Topo()) - el.base));
        r.define(QStringLiteral("Largura"), registo.Largura());
        r.define(QStringLiteral("Altura"), registo.Altura());
    }
    const int n = cn_->Execute(QStringLiteral("UPDATE Modelos SET ConfModelo = ? WHERE CodModelo = ?"),
                               {cls2004ConfigMapa::EscreveLayout(linhas_), codigo_});
    if (n < 1) {
        const QString m = QStringLiteral("Não foi possível gravar o mapa %1: %2").arg(codigo_, n < 0 ? cn_->lastError() : QStringLiteral("o mapa já não existe"));
        estado_->setText(m);
        DV2004RotinasBase::MostraErro(m, 0);
        return false;
    }
    estado_->setText(QStringLiteral("Mapa %1 gravado.").arg(codigo_));
    return true;
}

bool frmDesenhoMapa::eventFilter(QObject* o, QEvent* e)
{
    const auto t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease) return QDialog::eventFilter(o, e);
    auto* m = static_cast<QMouseEvent*>(e);
    if (t == QEvent::MouseButtonPress) {
        aArrastar_ = nullptr;
        for (Elemento& el : elementos_)
            if (el.legenda == o) aArrastar_ = &el;
        arrasto_ = m->globalPosition().toPoint();
        return aArrastar_ != nullptr;
    }
    if (t == QEvent::MouseButtonRelease) {
        aArrastar_ = nullptr;
        return false;
    }
    if (!aArrastar_ || !(m->buttons() & Qt::LeftButton)) return false;
    const QPoint agora = m->globalPosition().toPoint();
    const QPoint d = agora - arrasto_;
    arrasto_ = agora;
    cls2004EditElemento& el = *aArrastar_->e;
    el.setEsquerda(std::max(0.0f, el.Esquerda() + float(platform::pixelsToTwips((long long)d.x()))));
    el.setTopo(std::max(0.0f, el.Topo() + float(platform::pixelsToTwips((long long)d.y()))));
    return true;
}
