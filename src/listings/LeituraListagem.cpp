/*
 * Reads a query on a thread of its own and posts the results to the application's event queue.
 * Each start makes a fresh shared state that the object, the thread and the queued deliveries hold
 * together, so a cancelled run can finish after the object has dropped it or gone. A delivery
 * reaches the owner only while its state is still the current one. Rows the screen gives back
 * travel the other way, through a list under the state's mutex that the thread empties between
 * pages.
 */
#include "listings/LeituraListagem.h"

#include "db/Connection.h"
#include "db/LigacaoUtilizador.h"
#include "db/Recordset.h"
#include "db/SQLUtilizador.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace {

using Linhas = std::vector<std::vector<QVariant>>;

// Moves a page's rows out of its recordset (no value copied).
std::shared_ptr<Linhas> linhasDe(db::Recordset& rs, QStringList& campos, std::vector<bool>& decimais)
{
    // Names and decimal flags come from the first page only; later pages travel with the same
    // ones.
    if (campos.isEmpty()) {
        for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.FieldName(i);
        decimais = rs.Decimais();
    }
    return std::make_shared<Linhas>(rs.TiraLinhas());
}

} // namespace

std::atomic<int> LeituraListagem::activas_{0};

LeituraListagem::LeituraListagem(QObject* parent) : QObject(parent) {}

LeituraListagem::~LeituraListagem() { Cancela(); }

void LeituraListagem::Estado::larga()
{
    // Declared outside the locked block so that the frees run after the mutex is released and the
    // owner never waits for them in Larga.
    std::vector<std::shared_ptr<void>> fora;
    {
        std::lock_guard<std::mutex> l(m);
        fora.swap(largar);
    }
}

void LeituraListagem::Larga(std::shared_ptr<void> coisa)
{
    if (estado_) {
        std::lock_guard<std::mutex> l(estado_->m);
        // Read under the mutex that guards the thread's last swap: what is handed over is either
        // in the list before that swap or freed here, never stranded.
        if (!estado_->acabou) {
            estado_->largar.push_back(std::move(coisa));
            return;
        }
    }
    coisa.reset();
}

void LeituraListagem::Cancela()
{
    if (estado_) estado_->cancelado = true;
    estado_.reset();
}

void LeituraListagem::Inicia(const QString& ligacao, const QString& consulta, std::shared_ptr<db::LigacaoUtilizador> sessao)
{
    Cancela();
    // The query is wrapped (a cursor, a sub-query): a closing ";" of its author's would break it.
    QString sql = consulta;
    while (!sql.isEmpty() && (sql.back().isSpace() || sql.back() == u';')) sql.chop(1);
    auto estado = std::make_shared<Estado>();
    estado_ = estado;
    terminada_ = false;
    QPointer<LeituraListagem> dono(this);
    // Delivered on the owner's thread, and only while this run is still the owner's.
    auto entrega = [dono, estado](auto f) {
        // Posted to the application object, not to the owner, which may be destroyed while the
        // thread still runs; the checks are made when the call is delivered.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [dono, estado, f] {
                if (dono && !estado->cancelado.load() && dono->estado_ == estado) f(dono.data());
            },
            Qt::QueuedConnection);
    };
    // Counted before the thread starts, so Activas() cannot read 0 between the start and the
    // thread's first step.
    ++activas_;
    QThread* t = QThread::create([ligacao, sql, estado, entrega, sessao] {
        QString erro;
        bool completa = false;
        {
            // The listing's query is its author's: a run that only reads, under the user SQL's
            // rules and work limit, stopped by the screen's cancel; or the script's own run,
            // one reader at a time.
            std::unique_lock<std::mutex> uso;
            std::unique_ptr<db::LigacaoUtilizador> propria;
            if (sessao) uso = std::unique_lock<std::mutex>(sessao->uso());
            else propria = std::make_unique<db::LigacaoUtilizador>(ligacao, db::LigacaoUtilizador::Leitura, 0, 0);
            db::LigacaoUtilizador& run = sessao ? *sessao : *propria;
            if (run.ok()) run.setParar([estado] { return estado->cancelado.load(); });
            if (!run.ok()) {
                erro = run.abertura().paraRegisto();
            } else if (const QString recusa = db::recusaSoLeitura(sql); !recusa.isEmpty()) {
                erro = recusa;
            } else {
                QStringList campos;
                std::vector<bool> decimais;
                int lidas = 0;
                bool parou = false;
                const bool ok = run.lePaginas(sql, PrimeiraPagina, PaginaMaxima, [&](db::Recordset&& rs) {
                    estado->larga();
                    if (estado->cancelado.load()) {
                        parou = true;
                        return false;
                    }
                    const int n = rs.RecordCount();
                    auto linhas = linhasDe(rs, campos, decimais);
                    // A running total, not the page's size: pages of 200 and 300 rows are told as
                    // 200 and 500.
                    lidas += n;
                    entrega([campos, linhas, lidas, decimais](LeituraListagem* d) { emit d->Pagina(campos, linhas, lidas, decimais); });
                    return true;
                });
                if (!ok) erro = run.cn().lastError();
                completa = ok && !parou && !estado->cancelado.load();
            }
        }
        std::vector<std::shared_ptr<void>> resto;
        {
            std::lock_guard<std::mutex> l(estado->m);
            estado->acabou = true;
            resto.swap(estado->largar);
        }
        resto.clear();
        estado->fim = true;
        --activas_;
        // Queued from the same thread to the same object as the pages, so it is delivered after
        // the last of them.
        entrega([completa, erro](LeituraListagem* d) {
            d->terminada_ = true;
            emit d->Terminou(completa, erro);
        });
    });
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}
