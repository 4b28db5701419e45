#include "listings/LeituraListagem.h"

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace {

using Linhas = std::vector<std::vector<QVariant>>;

// Moves a page's rows out of its recordset (no value copied).
std::shared_ptr<Linhas> linhasDe(db::Recordset& rs, QStringList& campos)
{
    if (campos.isEmpty())
        for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.FieldName(i);
    return std::make_shared<Linhas>(rs.TiraLinhas());
}

} // namespace

std::atomic<int> LeituraListagem::activas_{0};

LeituraListagem::LeituraListagem(QObject* parent) : QObject(parent) {}

LeituraListagem::~LeituraListagem() { Cancela(); }

void LeituraListagem::Cancela()
{
    if (estado_) estado_->cancelado = true;
    estado_.reset();
}

void LeituraListagem::Inicia(const QString& ligacao, const QString& consulta)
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
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [dono, estado, f] {
                if (dono && !estado->cancelado.load() && dono->estado_ == estado) f(dono.data());
            },
            Qt::QueuedConnection);
    };
    ++activas_;
    QThread* t = QThread::create([ligacao, sql, estado, entrega] {
        QString erro;
        bool completa = false;
        {
            db::Connection cn;
            if (!cn.Open(ligacao)) {
                erro = cn.lastError();
            } else {
                QStringList campos;
                int lidas = 0, pagina = PrimeiraPagina;
                const bool pg = cn.engine() == db::Engine::PostgreSQL;
                std::unique_ptr<db::Transaccao> leitura;
                if (pg) {
                    leitura = std::make_unique<db::Transaccao>(cn);
                    if (!leitura->ok() || cn.Execute(QStringLiteral("DECLARE kv_leitura NO SCROLL CURSOR FOR ") + sql) < 0)
                        erro = cn.lastError();
                }
                while (erro.isEmpty() && !estado->cancelado.load()) {
                    db::Recordset rs = pg ? cn.OpenRecordset(QStringLiteral("FETCH %1 FROM kv_leitura").arg(pagina))
                                          : cn.OpenRecordset(QStringLiteral("SELECT * FROM (%1) kv_q LIMIT %2 OFFSET %3").arg(sql).arg(pagina).arg(lidas));
                    if (!rs.ok()) {
                        erro = rs.error().isEmpty() ? cn.lastError() : rs.error();
                        break;
                    }
                    const int n = rs.RecordCount();
                    auto linhas = linhasDe(rs, campos);
                    lidas += n;
                    if (n > 0 || lidas == 0)
                        entrega([campos, linhas, lidas](LeituraListagem* d) { emit d->Pagina(campos, linhas, lidas); });
                    if (n < pagina) {
                        completa = true;
                        break;
                    }
                    pagina = std::min(PaginaMaxima, pagina * 5);
                }
                leitura.reset(); // a read: nothing to keep
            }
        }
        estado->fim = true;
        --activas_;
        entrega([completa, erro](LeituraListagem* d) {
            d->terminada_ = true;
            emit d->Terminou(completa, erro);
        });
    });
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}
