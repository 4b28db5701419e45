#pragma once
#include <optional>
#include "ChavesTeste.h"
#include "DocumentosDb.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/clsEditarDoc.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

namespace kvtest {

// A company database with a signing key pair, the company's VAT rates and exemption codes,
// and a writer that stores and signs documents as the checkout and the receipt writer do:
// inside one transaction, number, header, lines, closed, then the finalisation service.
class DocumentosAssinados : public DocumentosDb {
protected:
    void SetUp() override;
    void TearDown() override;
    // The company's register of issued numbers dropped from the test server (PostgreSQL keeps it
    // in a database of its own, which the test database's drop leaves behind); SQLite's goes
    // with the test's folder.
    void apagaRegistoEmpresa();
    // The register made (on PostgreSQL by the owner), what this process knew of one forgotten.
    void preparaRegistoEmpresa();

    struct Linha {
        explicit Linha(qint32 p = 1, Currency l = Currency(10), Currency i = Currency(23), const QString& c = {}, Currency d = {}, double q = 1)
            : produto(p), liquido(l), iva(i), codIsencao(c), desconto1(d), quant(q) {}
        qint32 produto;
        Currency liquido;
        Currency iva;
        QString codIsencao;
        Currency desconto1;
        double quant;
    };
    struct Documento {
        Documento(qint32 t, QDate d = QDate(2024, 5, 2), Currency tot = Currency::fromRaw(125000), qint32 e = 0)
            : tipo(t), data(d), total(tot), entidade(e) {}
        qint32 tipo;
        QDate data;
        Currency total;
        qint32 entidade;
        QString gravado;            // InsertDate as stored ("" = the server's clock)
        QString codIsencao;         // the document's exemption code
        QString nif;                // the customer's tax number
        QString nome;               // the customer's name
        QString txtNumero;          // the number as printed, "%1" the number ("" none)
        QString operador;           // ControloUser of the document and its lines ("" left alone)
        bool numeraLinhas = false;  // lines numbered 1, 2... (else left unnumbered, as the writer does)
        int estado = 1;             // the state it is signed in (0: left open)
        std::vector<Linha> linhas = {Linha()};
    };
    struct Escrito {
        bool ok = false;
        QString mensagem;
        qint32 id = 0;
        qint32 numero = 0;
        platform::Resultado resultado = {}; // the signature's, as the fiscal door answers it
    };

    // A commercial (TipoDoc 0) or current-account (TipoDoc 1) type of that SAF-T kind,
    // series "A" and validation code codigoAT; extra columns override.
    qint32 tipoSaft(int saft, const QString& codigoAT = QStringLiteral("AAJFJ4VH"), const Colunas& extra = {});
    // The seal of the type's series as the series data give it (a validated series).
    void validaSerie(qint32 tipo);
    struct Servico;
    // Writes and signs one document on c (the fixture's connection when null), with the
    // given service or a new one; the whole write is rolled back when any step fails.
    Escrito escreve(const Documento& d, db::Connection* c = nullptr, Servico* s = nullptr);
    // A current-account document (CCorrente, IdDocumento 0) with its line, signed with
    // AssinarDocumentoCC; ivaLinha, when given, is the line's VAT instead of its rate's; gravado,
    // when given, its InsertDate as stored (else the server's clock).
    Escrito escreveCC(qint32 tipo, const QDate& data, Currency debito, Currency credito, db::Connection* c = nullptr, Servico* s = nullptr,
                      std::optional<Currency> ivaLinha = std::nullopt, const QString& gravado = {});
    // The finalisation service on c (the fixture's connection when null), with its type loaded.
    struct Servico {
        Cls2004Numeracao tipo;
        clsEditarDoc editar;
    };
    std::unique_ptr<Servico> servico(qint32 tipo, db::Connection* c = nullptr);

    // The signed text rebuilt here from the stored columns (not through the program's code).
    QString textoGuardado(qint32 id);
    QString textoGuardadoCC(qint32 idCC);
    QString textoGuardadoAFT(qint32 id);
    // Documents of a type numbered per entity, each (entity, IdDocumento) as written in turn:
    // each carries its entity's next number and, where assinados, is signed in its type's chain
    // and again in its entity's, chained to that entity's previous document only.
    void conferePorEntidade(const std::vector<std::pair<qint32, qint32>>& escritos, bool assinados = true);
    QString coluna(const QString& sql);

    // Another sale point of the company in folder pasta (the company's key pair copied into it),
    // for what follows until posto() again; posto(): the fixture's own sale point.
    void outroPosto(const QString& pasta);
    void outroPosto(QTemporaryDir& pasta) { outroPosto(pasta.path()); }
    void posto();
    // The company's key pair copied into the folder of another sale point (one of its own
    // process, say), nothing else changed here.
    void copiaChaves(const QString& pasta);

    std::unique_ptr<QTemporaryDir> chaves_;
    std::unique_ptr<ChavesPrograma> programa_;
};

} // namespace kvtest
