/*
 * Shows the sales series of one company database and acts on those that are closed or held. Each
 * read or action opens its own connection from ligacao_ and drops it when the method ends. carrega
 * fills the text, the list and retidas_, then calls escolhida, which sets the hold key from
 * retidas_. The keys take the series id stored as data on the list's current entry, leave the
 * outcome in lblResposta and repeat it in a message box.
 */
#include "config/ui/PaginaSeries.h"

#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/PostosLogin.h"
#include "fiscal/NovaSerie.h"
#include "fiscal/RegistoRefeito.h"
#include "users/cls2004UserFact.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds and connects the controls but reads nothing: the first read comes with showEvent, so
// making the page opens no connection.
PaginaSeries::PaginaSeries(QString ligacao, QWidget* pai) : QWidget(pai), ligacao_(std::move(ligacao))
{
    setObjectName(QStringLiteral("PaginaSeries"));
    auto* v = new QVBoxLayout(this);
    auto* estado = new QGroupBox(QStringLiteral(" SÉRIES DOS DOCUMENTOS DE VENDA "));
    auto* e = new QVBoxLayout(estado);
    lblSeries = new QLabel;
    lblSeries->setObjectName(QStringLiteral("lblSeries"));
    lblSeries->setWordWrap(true);
    // Above the list, which grows with the series and the notice.
    BtConfirmaRegisto = new QPushButton(QStringLiteral("Confirmar registo refeito"));
    BtConfirmaRegisto->setObjectName(QStringLiteral("BtConfirmaRegisto"));
    BtConfirmaRegisto->setMinimumSize(110, 30);
    // Hidden until carrega finds the register held, and hidden again by the carrega that follows
    // its confirmation.
    BtConfirmaRegisto->setVisible(false);
    e->addWidget(BtConfirmaRegisto);
    e->addWidget(lblSeries);
    v->addWidget(estado);

    auto* nova = new QGroupBox(QStringLiteral(" SÉRIE NOVA DE UMA SÉRIE FECHADA OU RETIDA "));
    auto* g = new QGridLayout(nova);
    ListaFechadas = new QComboBox;
    ListaFechadas->setObjectName(QStringLiteral("ListaFechadas"));
    EcrSerie = new QLineEdit;
    EcrSerie->setObjectName(QStringLiteral("EcrSerie"));
    EcrSerie->setMaxLength(20);
    EcrCodigoAT = new QLineEdit;
    EcrCodigoAT->setObjectName(QStringLiteral("EcrCodigoAT"));
    EcrCodigoAT->setMaxLength(30);
    BtNovaSerie = new QPushButton(QStringLiteral("Criar série nova"));
    BtNovaSerie->setObjectName(QStringLiteral("BtNovaSerie"));
    BtNovaSerie->setMinimumSize(110, 30);
    BtLevantaRetencao = new QPushButton(QStringLiteral("Levantar retenção"));
    BtLevantaRetencao->setObjectName(QStringLiteral("BtLevantaRetencao"));
    BtLevantaRetencao->setMinimumSize(110, 30);
    lblResposta = new QLabel;
    lblResposta->setObjectName(QStringLiteral("lblResposta"));
    lblResposta->setWordWrap(true);
    g->addWidget(new QLabel(QStringLiteral(" Série fechada ou retida")), 0, 0);
    g->addWidget(ListaFechadas, 0, 1);
    g->addWidget(new QLabel(QStringLiteral(" Série nova")), 1, 0);
    g->addWidget(EcrSerie, 1, 1);
    g->addWidget(new QLabel(QStringLiteral(" Código de validação da AT")), 2, 0);
    g->addWidget(EcrCodigoAT, 2, 1);
    // Side by side: the page keeps its height, under the company screen's keys.
    auto* teclas = new QHBoxLayout;
    teclas->addWidget(BtNovaSerie);
    teclas->addWidget(BtLevantaRetencao);
    g->addLayout(teclas, 3, 1);
    g->addWidget(lblResposta, 4, 0, 1, 2);
    v->addWidget(nova);
    v->addStretch(1);
    connect(BtNovaSerie, &QPushButton::clicked, this, [this] { cria(); });
    connect(BtConfirmaRegisto, &QPushButton::clicked, this, [this] { confirmaRegisto(); });
    connect(BtLevantaRetencao, &QPushButton::clicked, this, [this] { levantaRetencao(); });
    connect(ListaFechadas, &QComboBox::currentIndexChanged, this, [this] { escolhida(); });
}

void PaginaSeries::showEvent(QShowEvent* e)
{
    carrega();
    QWidget::showEvent(e);
}

// Rebuilds the list from nothing, so the choice goes back to the first entry. lblResposta and the
// typed fields are left alone: the answer of an action stays in view through the carrega that
// follows it.
void PaginaSeries::carrega()
{
    ListaFechadas->clear();
    retidas_.clear();
    QStringList linhas;
    db::Connection cn;
    QString erro;
    QList<documents::SerieVenda> series;
    bool retida = false;
    // One of three outcomes: no connection, series read, or series not read. retida is asked for
    // only once the series are read, so after either failure it stays false and the confirm key is
    // hidden.
    if (!cn.Open(ligacao_)) erro = cn.lastError();
    else if (auto lidas = documents::SeriesVenda(cn); lidas) series = std::move(lidas).valor(), retida = RegistoRefeito::retida(cn);
    else erro = lidas.resultado().texto();
    BtConfirmaRegisto->setVisible(retida);
    for (const documents::SerieVenda& s : series) {
        linhas << s.textoComOrigem();
        if (s.parada) ListaFechadas->addItem(s.texto(), s.id);
        if (s.retida) retidas_ << s.id;
    }
    // Which login took which till (its sessions, owed tickets and printed marks are its own).
    QString postos;
    // A failure to read the tills is shown in their place and does not hide the series already
    // read.
    if (erro.isEmpty()) {
        const platform::ResultadoDe<QStringList> registados = db::postosRegistados(cn);
        postos = !registados ? registados.resultado().texto()
                 : registados->isEmpty() ? QString()
                                         : QStringLiteral("Caixas dos postos:\n") + registados->join(u'\n');
    }
    // An error replaces the whole text. Otherwise there is one line for each series, then the
    // notice if the register is held, then a blank line and the tills. With no series the notice
    // is left out too, but the tills still follow.
    lblSeries->setText(!erro.isEmpty() ? QStringLiteral("As séries não se leem: ") + erro
                       : (linhas.isEmpty() ? QStringLiteral("Não há documentos de venda.")
                                           : linhas.join(u'\n') + (retida ? QStringLiteral("\n") + RegistoRefeito::aviso(cn) : QString()))
                             + (postos.isEmpty() ? QString() : QStringLiteral("\n\n") + postos));
    // Counted before the placeholder below goes in; counted after it, an empty list would still
    // enable the fields. Its id 0 is what cria and levantaRetencao turn away.
    const bool ha = ListaFechadas->count() > 0;
    if (!ha) ListaFechadas->addItem(QStringLiteral("Nenhuma série fechada"), 0);
    for (QWidget* w : {static_cast<QWidget*>(ListaFechadas), static_cast<QWidget*>(EcrSerie), static_cast<QWidget*>(EcrCodigoAT),
                       static_cast<QWidget*>(BtNovaSerie)})
        w->setEnabled(ha);
    // Adding the first entry already made it current and called escolhida, at a moment when its id
    // was not yet in retidas_. Without this last call a held series in first place would find its
    // key disabled.
    escolhida();
}

void PaginaSeries::escolhida()
{
    BtLevantaRetencao->setEnabled(retidas_.contains(ListaFechadas->currentData().toInt()));
}

void PaginaSeries::levantaRetencao()
{
    // toInt gives 0 for the placeholder and also when no entry is current; both end here with
    // nothing done.
    const qint32 id = ListaFechadas->currentData().toInt();
    if (id <= 0) return;
    // The first two words of the entry: from "X Y Z" it keeps "X Y".
    const QString serie = ListaFechadas->currentText().section(u' ', 0, 1);
    db::Connection cn;
    // A failed connection is wrapped in the same result type as a refusal, so both are told by the
    // one path below.
    const platform::ResultadoDe<QString> r = cn.Open(ligacao_) ? documents::LevantaRetencao(cn, id, users::userFact().CODIGO)
                                                               : platform::ResultadoDe<QString>(cn.ultimaFalha());
    const QString texto = r ? *r : QStringLiteral("A retenção da série %1 não foi levantada: ").arg(serie) + r.resultado().texto();
    lblResposta->setText(texto);
    // Read again after a failure as well, so the list shows the state now stored before the
    // message box opens over it.
    carrega();
    RotinasPosto::MostraMsgBox(texto, r ? 64 : 48, QStringLiteral("Séries"));
    window()->activateWindow();
}

void PaginaSeries::cria()
{
    const qint32 id = ListaFechadas->currentData().toInt();
    if (id <= 0) return;
    db::Connection cn;
    QString erro;
    bool ok = false;
    if (!cn.Open(ligacao_)) erro = cn.lastError();
    else if (const auto nova = documents::NovaSerie(cn, id, EcrSerie->text(), EcrCodigoAT->text(), users::userFact().CODIGO); nova) ok = true;
    else erro = nova.resultado().texto();
    // Put together before the fields are cleared and the list is rebuilt, since it reads both. The
    // name is the first word of the old entry plus the typed series in capitals: an entry starting
    // "FT A" with " b " typed gives "FT B".
    const QString texto = ok ? QStringLiteral("Série %1 criada, com o código de validação %2: numera a partir do n.º 1. Em cada posto que "
                                              "vendia na série fechada, «Configurações», «Actualizar Configurações» (ou arrancar o "
                                              "programa de novo) passa a vender nela.")
                                   .arg(ListaFechadas->currentText().section(u' ', 0, 0) + u' ' + EcrSerie->text().trimmed().toUpper(),
                                        EcrCodigoAT->text().trimmed().toUpper())
                             : QStringLiteral("A série nova não foi criada: ") + erro;
    lblResposta->setText(texto);
    // After a failure the typed series and code stay in their fields, to be corrected and sent
    // again.
    if (ok) {
        EcrSerie->clear();
        EcrCodigoAT->clear();
        carrega();
    }
    RotinasPosto::MostraMsgBox(texto, ok ? 64 : 48, QStringLiteral("Séries"));
    window()->activateWindow();
}

void PaginaSeries::confirmaRegisto()
{
    db::Connection cn;
    platform::Resultado r;
    if (!cn.Open(ligacao_)) r = cn.ultimaFalha();
    else r = RegistoRefeito::confirma(cn, users::userFact().CODIGO);
    const QString texto = r ? QStringLiteral("Registo refeito confirmado: as séries voltam a numerar.")
                            : QStringLiteral("O registo refeito não foi confirmado: ") + r.texto();
    lblResposta->setText(texto);
    // Brings the key and the notice in line with the register: once it is no longer held, both go.
    carrega();
    RotinasPosto::MostraMsgBox(texto, r ? 64 : 48, QStringLiteral("Séries"));
    window()->activateWindow();
}
