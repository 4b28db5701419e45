#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace db {
class LigacaoUtilizador;
}

// Reads the rows of a listing's grid query off the screen's thread: a connection of its own,
// a user SQL run that only reads made from the screen's connection string, reads the query in pages that grow (the first
// small, so the first rows show at once) and hands each page to the owner's thread (signal
// Pagina, in order), then Terminou. On PostgreSQL the pages come from one cursor in one read
// transaction; on SQLite from one statement stepped through. Cancela answers at
// once: no signal comes after it, and the reading thread ends by itself after its current
// page. Destroying the object cancels. Start and cancel from the owner's thread.
class LeituraListagem : public QObject {
    Q_OBJECT
public:
    explicit LeituraListagem(QObject* parent = nullptr);
    ~LeituraListagem() override;
    // sessao: the script's own run (its work tables are its session's alone), read there;
    // else a run of the features that only read (db::LigacaoUtilizador) from ligacao.
    void Inicia(const QString& ligacao, const QString& sql, std::shared_ptr<db::LigacaoUtilizador> sessao = {});
    void Cancela();
    // Started, not cancelled, and Terminou not yet delivered (pages may still be on their way
    // while the reading thread has already ended).
    bool Activa() const { return estado_ && !terminada_; }
    // Reading threads still running (cancelled ones included): a program or a test that ends
    // waits for 0.
    static int Activas() { return activas_.load(); }
    static constexpr int PrimeiraPagina = 200;
    static constexpr int PaginaMaxima = 20000;
    // Hands what the owner has let go of (the rows shown before) to the reading thread, which
    // frees it between pages: freed on the owner's thread it would wait on the allocator's
    // lock the reading thread holds as it makes rows. Freed here at once when that thread
    // has already ended.
    void Larga(std::shared_ptr<void> coisa);

    struct Estado {
        std::atomic<bool> cancelado{false};
        std::atomic<bool> fim{false};
        std::mutex m;
        bool acabou = false; // the reading thread frees nothing more (under m)
        std::vector<std::shared_ptr<void>> largar; // under m
        void larga(); // the reading thread frees what it was handed
    };

signals:
    // decimais: the columns whose values are exact decimals given as text (Recordset::FieldIsDecimal).
    void Pagina(const QStringList& campos, std::shared_ptr<std::vector<std::vector<QVariant>>> linhas, int lidas,
                const std::vector<bool>& decimais);
    void Terminou(bool completa, const QString& erro);

private:
    std::shared_ptr<Estado> estado_;
    bool terminada_ = false;
    static std::atomic<int> activas_;
};
