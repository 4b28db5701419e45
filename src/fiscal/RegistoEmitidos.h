#pragma once
#include "platform/Resultado.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QList>
#include <QString>

// The sale point's own record of every signed number it issued, kept in its folder
// ("NumerosEmitidos.txt", owner-only), so that no database put in its place (a restore, an
// older copy of the file, a counter set back) makes it print a number twice. One line per
// document, appended and synced to the disk once the document's unit is stored and before its
// ticket prints; a line torn by a power cut, or damaged, fails its own check and is ignored.
// The record stays small: past a few hundred lines it is written anew (whole or not at all)
// with one line per series, its last number. It also keeps the series this sale point stopped
// and why (a line each), so a series stays stopped across starts.
namespace RegistoEmitidos {

struct Entrada {
    QString empresa;   // the company database's mark (MarcaBaseDados), "" without one
    qint32 tipo = 0;   // IdTipoDoc
    QString serie;     // "FS A"
    qint32 numero = 0;
    QString data;      // issue date, yyyy-MM-dd
    QString resumo;    // SHA-1 (hex) of the stored signature
    qint64 documento = 0; // IdDocumento
};

struct Paragem {
    QString empresa;
    qint32 tipo = 0;
    QString serie;
    QString mensagem;
};

// The rows of the company's register that did not verify at one number of one type, under
// one series name and by one login, as they were found: how many (the most one process met),
// and how many of them the supervisor was told of (once each).
struct Forjada {
    QString empresa;
    qint32 tipo = 0;
    QString serie;
    qint32 numero = 0;
    QString resumo; // the digest of the first row met
    QString login;  // who wrote them, as the register says
    QString gravado; // the earliest
    bool dita = false; // every row of them told
    int quantas = 1;
    int ditas = 0;
    QString chave() const;
};

// PostgreSQL: where the company's server stood when this sale point last read or wrote its
// register: its system identifier (empty where the login may not read it) and its WAL position.
struct Servidor {
    QString sistema;
    quint64 wal = 0;
};

// A row of the company's register as this sale point wrote it or last read it, kept in the
// register's second place (RegistoEmpresa::copia()): what names a number lost, or printed twice, the
// day the register itself is put back.
struct Copiada {
    QString empresa;
    qint32 tipo = 0;
    QString serie;
    qint32 numero = 0;
    QString data;
    QString total;
    QString posto;
    QString resumo; // the register's digest of the row
};

struct Conteudo {
    QHash<QString, Entrada> ultimos;  // the highest number per series, by chave()
    QHash<QString, Paragem> paradas;  // by chave()
    QHash<QString, Forjada> forjadas; // by Forjada::chave()
    // The highest number of each series this sale point has seen in the company's register
    // (at its start), by chave(): a database behind it lost a number some till printed.
    QHash<QString, qint32> vistos;
    // The companies (marks) whose register this sale point has used: one found missing
    // later was removed, and is not made again empty without a word.
    QSet<QString> comRegisto;
    // PostgreSQL: the register's identity as this sale point last read it, by company.
    QHash<QString, QString> identidades;
    // PostgreSQL: the server as this sale point last saw it, by company (the last line counts:
    // a server found put back is taken from then on where it stands).
    QHash<QString, Servidor> servidores;
    // The register's second place: its rows as this sale point kept them, by chave() and number
    // (a fold keeps each series' last kCopiadasDobra).
    QHash<QString, QMap<qint32, Copiada>> copiadas;
    int linhas = 0;                   // whole lines read (torn or damaged ones not counted)
    int ignoradas = 0;                // lines left out: torn, damaged or unknown
};

QString chave(const QString& empresa, qint32 tipo);
// The record's file in the sale point folder; empty when the program has no folder.
QString caminho();
// How many rows of each series a fold keeps of the register's second place.
inline constexpr int kCopiadasDobra = 40;
// How many groups of forged rows a fold keeps of those told (one dropped is told again if met
// again), and how many may wait to be told: a register flooded with them grows the record no
// further.
inline constexpr int kDitasDobra = 128;
inline constexpr int kForjadasPorDizer = 64;
// The digest kept of a signature (the signature as stored, trimmed).
QString resumoAssinatura(const QString& assinatura);
// A WAL position as the server writes it ("16/B374D848"); 0 where it is not one.
quint64 posicaoWal(const QString& texto);

// What the record holds, read from its file (a missing file is an empty record); the reason
// when the file cannot be read.
platform::ResultadoDe<Conteudo> le(const QString& ficheiro);
// Appends the entries (or stop) whole and synced; folds the file when it grew large. A failure
// says why (nothing is then known to be on the disk).
// servidores: the server's position seen, by company, in the same write.
platform::Resultado acrescenta(const QString& ficheiro, const QList<Entrada>& entradas, const QList<QPair<QString, Servidor>>& servidores = {});
platform::Resultado acrescentaParagem(const QString& ficheiro, const Paragem& p);
// Appends bytes to a file of the sale point whole and synced, the file made owner-only. A last
// line left torn by a power cut is ended first, so the new line is read as a line of its own.
// sincroniza false: written, not waited for on the disk (sincroniza() later; a new file is
// synced at once).
platform::Resultado anexa(const QString& ficheiro, const QByteArray& bytes, bool sincronizar = true);
// What was written to the file waited for on the disk.
platform::Resultado sincroniza(const QString& ficheiro);
// Forged rows noted (or told), written but not waited for on the disk: one lost is met again.
platform::Resultado acrescentaForjada(const QString& ficheiro, const Forjada& f);
platform::Resultado acrescentaForjadas(const QString& ficheiro, const QList<Forjada>& fs);
// The numbers seen in the company's register: chave() and number, whole and synced in one write.
platform::Resultado acrescentaComRegisto(const QString& ficheiro, const QString& empresa);
platform::Resultado acrescentaIdentidade(const QString& ficheiro, const QString& empresa, const QString& identidade);
platform::Resultado acrescentaServidor(const QString& ficheiro, const QString& empresa, const Servidor& s);
// Rows of the register into its second place, whole and synced; folded when it grew large.
platform::Resultado acrescentaCopiadas(const QString& ficheiro, const QList<Copiada>& linhas, bool sincronizada = true);
platform::Resultado acrescentaVistos(const QString& ficheiro, const QList<QPair<QString, qint32>>& vistos);
// Writes the record anew as one line per series and per stop (whole, or the old file stays).
platform::Resultado dobra(const QString& ficheiro);
// Size past which an append folds the record (a few hundred lines).
inline constexpr qint64 kBytesDobra = 48 * 1024;

} // namespace RegistoEmitidos
