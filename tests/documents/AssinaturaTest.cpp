/*
 * Checks the signing of documents with real RSA keys, from a single signature up to a chain of
 * signed rows in the database. A signer needs a key folder, a pass phrase and a control code
 * worked out from the public key; the tests spoil one of these at a time and expect a specific
 * message instead of a signature. The openssl program and fresh signers serve as an independent
 * check. Tests that replace or damage key files work in folders of their own, because the
 * fixture's pair is shared by the whole suite.
 */
#include "ChavesTeste.h"
#include "base/ValoresPrograma.h"
#include "documents/clsCertificarDoc.h"
#include "base/DefinicoesAssinatura.h"
#include "platform/TextFile.h"
#include "support/DbTest.h"
#include "support/Feito.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <atomic>
#include <thread>
#include <vector>

namespace {
using kvtest::openssl;
bool makeKeys(const QString& dir, const QString& frase) { return kvtest::criaChaves(dir, frase); }
QString readAll(const QString& path) { return kvtest::leTexto(path); }

// The control code is taken from the public key in the same folder, so a signer made here matches
// its own pair. Tests that need a mismatch, or whose folder has no public key, set the code again
// afterwards.
clsRSACrypto signer(const QString& dir, const QString& frase)
{
    clsRSACrypto s;
    s.setPasta(dir);
    s.setFrase(frase);
    s.setCodigoChave(clsRSACrypto::CodigoChave(readAll(dir + "/mykeyPU.pem")));
    return s;
}
} // namespace

// One key pair serves the suite, since making RSA keys is slow. Its key files must stay unchanged,
// or later tests would fail for reasons of their own.
class RSATest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        ASSERT_TRUE(makeKeys(dir->path(), "frase certa"));
    }
    // Deleting the QTemporaryDir also removes the folder with the keys.
    static void TearDownTestSuite() { delete dir; }
    static QTemporaryDir* dir;
};
QTemporaryDir* RSATest::dir = nullptr;

TEST_F(RSATest, SignatureVerifiesWithOpensslAndDecodesToTheDigest)
{
    clsRSACrypto s = signer(dir->path(), "frase certa");
    const QString texto = "2024-03-05;2024-03-05T10:11:12;FS A/1;12.30;";
    const QString sig = kvtest::valor(s.AssinaturaRSA(texto));
    // 172 base64 characters are 128 bytes, the length of a 1024-bit RSA signature: 43 groups of 3
    // bytes, rounded up, times 4 characters.
    ASSERT_EQ(sig.size(), 172);
    // The padding is fixed, so signing the same text twice must give the same signature; other
    // tests here rely on that when they compare signatures.
    EXPECT_EQ(kvtest::valor(s.AssinaturaRSA(texto)), sig); // no random part
    EXPECT_EQ(kvtest::valor(s.DescodificarAssinatura(sig)), s.GeraSHA1(texto));
    EXPECT_NE(kvtest::valor(s.DescodificarAssinatura(sig)), s.GeraSHA1(texto + "x"));
    // The well-known SHA-1 of "abc", which also fixes the form of the digest: upper-case
    // hexadecimal.
    EXPECT_EQ(s.GeraSHA1("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");

    QFile data(dir->path() + "/dados.bin");
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    // openssl hashes bytes, so the text is written in the program's own text encoding; another
    // encoding could give another digest.
    data.write(platform::TextFile::encode(texto));
    data.close();
    QFile bin(dir->path() + "/sig.bin");
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    // openssl expects the raw signature, so the base64 is undone first.
    bin.write(QByteArray::fromBase64(sig.toLatin1()));
    bin.close();
    QByteArray out;
    EXPECT_TRUE(openssl({"dgst", "-sha1", "-verify", "mykeyPU.pem", "-signature", "sig.bin", "dados.bin"}, dir->path(), &out)) << out.toStdString();
    QFile tampered(dir->path() + "/dados.bin");
    ASSERT_TRUE(tampered.open(QIODevice::Append));
    // A single extra byte in the signed data must be enough to make the check fail.
    tampered.write("1");
    tampered.close();
    EXPECT_FALSE(openssl({"dgst", "-sha1", "-verify", "mykeyPU.pem", "-signature", "sig.bin", "dados.bin"}, dir->path()));
}

TEST_F(RSATest, KeyFailuresGiveMessagesNotSignatures)
{
    clsRSACrypto wrong = signer(dir->path(), "frase errada");
    const QString frase = kvtest::recusa(wrong.AssinaturaRSA("x").resultado());
    EXPECT_TRUE(frase.startsWith("RSA: Falha na Leitura da Chave(")) << frase.toStdString();

    clsRSACrypto foreign = signer(dir->path(), "frase certa");
    // The keys are sound but do not match this code, so both signing and decoding must refuse,
    // each naming its own key.
    foreign.setCodigoChave(12345);
    EXPECT_EQ(kvtest::recusa(foreign.AssinaturaRSA("x").resultado()), "ID de controlo da Chave privada é inválido.");
    EXPECT_EQ(kvtest::recusa(foreign.DescodificarAssinatura("AAAA").resultado()), "ID de controlo da Chave Publica é inválido.");

    clsRSACrypto empty = signer(dir->path(), "frase certa");
    EXPECT_TRUE(kvtest::recusa(empty.AssinaturaRSA("").resultado()).startsWith("HASH.SHA1:"));
    // A signature that is none (empty, not base64) says so, never a stale text of an earlier call.
    EXPECT_EQ(kvtest::recusa(empty.DescodificarAssinatura("").resultado()), "Erro:assinatura vazia ou ilegível.");

    QTemporaryDir other;
    clsRSACrypto missing = signer(other.path(), "frase certa");
    // The signer was made on an empty folder, so the right code is given by hand; what remains
    // wrong is the missing private key file.
    missing.setCodigoChave(clsRSACrypto::CodigoChave(readAll(dir->path() + "/mykeyPU.pem")));
    EXPECT_TRUE(kvtest::recusa(missing.AssinaturaRSA("x").resultado()).startsWith("RSA: Falha na Leitura da Chave("));
    // Restored: the next signature reads the file and succeeds.
    QFile::copy(dir->path() + "/mykeyEnc.pem", other.path() + "/mykeyEnc.pem");
    // The same signer is used, which shows that the earlier failure was not kept.
    EXPECT_EQ(kvtest::valor(missing.AssinaturaRSA("x")).size(), 172);

    QFile garbage(other.path() + "/mykeyPU.pem");
    // The private key is good by now; the broken file is the public one, which decoding reads.
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("-----BEGIN PUBLIC KEY-----\nnada\n-----END PUBLIC KEY-----\n");
    garbage.close();
    EXPECT_TRUE(kvtest::recusa(missing.DescodificarAssinatura("AAAA").resultado()).startsWith("RSA: Falha na Leitura da Chave Publica("));
}

// Signers share the private key once read; a key file replaced (even at once, in place, with
// a file of the same size) is read again by the next signer, and a broken one still fails.
TEST_F(RSATest, ReplacedOrBrokenKeyFileIsReadAgain)
{
    // d is the folder being tampered with, and novo holds a second pair with the same pass phrase
    // but another control code.
    QTemporaryDir d, novo;
    ASSERT_TRUE(QFile::copy(dir->path() + "/mykeyEnc.pem", d.path() + "/mykeyEnc.pem"));
    ASSERT_TRUE(QFile::copy(dir->path() + "/mykeyPU.pem", d.path() + "/mykeyPU.pem"));
    ASSERT_TRUE(makeKeys(novo.path(), "frase certa"));
    const quint32 codigoNovo = clsRSACrypto::CodigoChave(readAll(novo.path() + "/mykeyPU.pem"));
    // Overwrites the key in place. The file is closed when f goes out of scope, so the bytes are
    // on disk before the next signer looks.
    auto substitui = [&](const QByteArray& bytes) {
        QFile f(d.path() + "/mykeyEnc.pem");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // The signature, or "" with the refusal in msg.
    auto assina = [&](quint32 codigo, QString* msg = nullptr) {
        // A new signer for each call, because what is tested is the key shared between signers and
        // not one kept inside a single signer.
        clsRSACrypto s = signer(d.path(), "frase certa");
        s.setCodigoChave(codigo);
        const platform::ResultadoDe<QString> a = s.AssinaturaRSA("texto");
        if (msg) *msg = a ? QString() : kvtest::recusa(a.resultado());
        return a ? *a : QString();
    };
    // Each verifier reads from its own untouched folder, so changes in d cannot affect what they
    // find.
    clsRSACrypto antigo = signer(dir->path(), "frase certa"), verificaNovo = signer(novo.path(), "frase certa");
    const quint32 codigoAntigo = clsRSACrypto::CodigoChave(readAll(dir->path() + "/mykeyPU.pem"));
    const QString primeira = assina(codigoAntigo);
    ASSERT_EQ(kvtest::valor(antigo.DescodificarAssinatura(primeira)), antigo.GeraSHA1("texto"));
    EXPECT_EQ(assina(codigoAntigo), primeira);
    // The key has already been read with the right phrase, but sharing it must not let a signer
    // with a wrong phrase through.
    EXPECT_FALSE(signer(d.path(), "frase errada").AssinaturaRSA("texto"));

    QString msg;
    substitui(readAll(novo.path() + "/mykeyEnc.pem").toLatin1());
    // The new key is in place but the old code is asked for. A signature here would mean that the
    // old key was still being used.
    EXPECT_EQ(assina(codigoAntigo, &msg), "");
    EXPECT_EQ(msg, "ID de controlo da Chave privada é inválido.");
    const QString segunda = assina(codigoNovo, &msg);
    ASSERT_EQ(segunda.size(), 172) << msg.toStdString();
    EXPECT_EQ(kvtest::valor(verificaNovo.DescodificarAssinatura(segunda)), verificaNovo.GeraSHA1("texto"));

    // Broken, with the same size (and likely the same times): its bytes tell it apart.
    QByteArray estragado = readAll(novo.path() + "/mykeyEnc.pem").toLatin1();
    const qsizetype fim = estragado.indexOf("KEY-----");
    ASSERT_GT(fim, 0);
    // Changes the Y of the first "KEY-----" to X, in the opening line of the PEM. The length stays
    // the same, but the block is no longer recognised as a key.
    estragado[fim + 2] = 'X';
    substitui(estragado);
    EXPECT_EQ(assina(codigoNovo, &msg), "");
    EXPECT_TRUE(msg.startsWith("RSA: Falha na Leitura da Chave(")) << msg.toStdString();
    // With the file gone, the key read earlier must not be used in its place.
    QFile::remove(d.path() + "/mykeyEnc.pem");
    EXPECT_EQ(assina(codigoNovo, &msg), "");
    EXPECT_TRUE(msg.startsWith("RSA: Falha na Leitura da Chave(")) << msg.toStdString();
}

// A key whose private exponents were damaged still parses and keeps its modulus (so its
// control ID): the key test must refuse it, or every signature made with it is false.
TEST_F(RSATest, KeyWithADamagedPrivatePartIsRefused)
{
    QTemporaryDir d;
    ASSERT_TRUE(QFile::copy(dir->path() + "/mykeyPU.pem", d.path() + "/mykeyPU.pem"));
    const QByteArray pem = readAll(dir->path() + "/mykeyEnc.pem").toLatin1();
    BIO* in = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    // With no callback, OpenSSL takes the last argument as the pass phrase, a zero-terminated
    // string.
    EVP_PKEY* boa = PEM_read_bio_PrivateKey(in, nullptr, nullptr, const_cast<char*>("frase certa"));
    BIO_free(in);
    ASSERT_NE(boa, nullptr);
    // All eight numbers of the key are copied, so the rebuilt key is complete and differs only in
    // the two changed below.
    const char* nomes[] = {OSSL_PKEY_PARAM_RSA_N, OSSL_PKEY_PARAM_RSA_E, OSSL_PKEY_PARAM_RSA_D,
                           OSSL_PKEY_PARAM_RSA_FACTOR1, OSSL_PKEY_PARAM_RSA_FACTOR2, OSSL_PKEY_PARAM_RSA_EXPONENT1,
                           OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
    std::vector<BIGNUM*> bn;
    OSSL_PARAM_BLD* b = OSSL_PARAM_BLD_new();
    for (const char* n : nomes) {
        BIGNUM* v = nullptr;
        ASSERT_EQ(EVP_PKEY_get_bn_param(boa, n, &v), 1) << n;
        // Adds 2 to the private exponent and to the first of its two reduced forms. The modulus
        // and public exponent are untouched, so the control code still matches. string_view makes
        // the comparison one of text and not of pointers.
        if (n == std::string_view(OSSL_PKEY_PARAM_RSA_D) || n == std::string_view(OSSL_PKEY_PARAM_RSA_EXPONENT1)) BN_add_word(v, 2);
        OSSL_PARAM_BLD_push_BN(b, n, v);
        // The builder keeps only a pointer to each number until OSSL_PARAM_BLD_to_param runs, so
        // they are collected here and freed at the end.
        bn.push_back(v);
    }
    OSSL_PARAM* prm = OSSL_PARAM_BLD_to_param(b);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* ma = nullptr;
    ASSERT_EQ(EVP_PKEY_fromdata_init(ctx), 1);
    ASSERT_EQ(EVP_PKEY_fromdata(ctx, &ma, EVP_PKEY_KEYPAIR, prm), 1);
    BIO* out = BIO_new(BIO_s_mem());
    ASSERT_EQ(PEM_write_bio_PrivateKey(out, ma, EVP_aes_256_cbc(), nullptr, 0, nullptr, const_cast<char*>("frase certa")), 1);
    char* dados = nullptr;
    // dados points into the memory of the BIO, so it has to be written to the file before
    // BIO_free.
    const long n = BIO_get_mem_data(out, &dados);
    QFile f(d.path() + "/mykeyEnc.pem");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados, n);
    // Closed now so that the signer below finds the whole key on disk.
    f.close();
    BIO_free(out);
    EVP_PKEY_free(ma);
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(prm);
    OSSL_PARAM_BLD_free(b);
    for (BIGNUM* v : bn) BN_free(v);
    EVP_PKEY_free(boa);

    // The folder and phrase are right and the code matches, so only the test of the key itself can
    // refuse it.
    clsRSACrypto s = signer(d.path(), "frase certa");
    const platform::ResultadoDe<QString> a = s.AssinaturaRSA("texto");
    EXPECT_EQ(kvtest::recusa(a.resultado()), "Chave privada inválida.");
}

// Signers of several threads at once (each its own signer, the key read once between them).
TEST_F(RSATest, SignersOfSeveralThreads)
{
    const QString esperado = kvtest::valor(signer(dir->path(), "frase certa").AssinaturaRSA("texto"));
    ASSERT_EQ(esperado.size(), 172);
    std::vector<std::thread> fios;
    // The threads count their errors here and the test judges them once, after the join.
    std::atomic<int> erros{0};
    for (int t = 0; t < 4; ++t)
        fios.emplace_back([&] {
            // Four threads with 25 signatures each make 100, all of which must equal the one made
            // beforehand on the main thread.
            for (int n = 0; n < 25; ++n)
                if (const platform::ResultadoDe<QString> a = signer(dir->path(), "frase certa").AssinaturaRSA("texto"); !a || *a != esperado) ++erros;
        });
    // Joined before the counter is read, and before the variables the threads refer to go out of
    // scope.
    for (auto& f : fios) f.join();
    EXPECT_EQ(erros.load(), 0);
}

class CertificarDocTest : public kvtest::DbTest {};

// Signs three documents in a chain, stores them as the program would, then checks the verifier on
// sound, altered and absent rows.
TEST_P(CertificarDocTest, ChainVerifiesAndTamperingIsFound)
{
    QTemporaryDir keys;
    ASSERT_TRUE(makeKeys(keys.path(), "k"));
    clsRSACrypto s = signer(keys.path(), "k");
    // These values are shared by the whole program, so a copy is kept and put back at the end. The
    // verifier looks for the keys in PastaPrograma.
    DV2004RotinasBase::ValoresPrograma saved = DV2004RotinasBase::Valores();
    DV2004RotinasBase::Valores().PastaPrograma = keys.path();
    createTables({"Documento"});
    QString anterior;
    // Each text includes the signature of the document before it, and the first has an empty one.
    // A change in one document can therefore also show in the next.
    for (int n = 1; n <= 3; ++n) {
        const QString gravado = QStringLiteral("2024-03-05 10:00:0%1").arg(n);
        // The time is stored with a space but signed with a T: "2024-03-05 10:00:01" becomes
        // "2024-03-05T10:00:01". The verifier has to rebuild this same form from the row.
        const QString texto = clsCertificarDoc::TextoAssinatura("2024-03-05", QString(gravado).replace(' ', 'T'),
                                                                QStringLiteral("FS A/%1").arg(n), "12.3", anterior);
        anterior = kvtest::valor(s.AssinaturaRSA(texto));
        ASSERT_FALSE(anterior.isEmpty());
        exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, InsertDate, SAFT_TxtNo, SAFT_Assinatura, TotDoc) "
                            "VALUES (4, %1, '2024-03-05', '%2', 'FS A/%1', '%3', 12.3)").arg(n).arg(gravado, anterior));
    }
    clsCertificarDoc c;
    c.AdoCn = &cn();
    // The verifier's own signer must find the same key: point the settings at it.
    EXPECT_TRUE(kvtest::feito(DefinicoesAssinatura::Guardar("k", clsRSACrypto::CodigoChave(readAll(keys.path() + "/mykeyPU.pem")))));
    // Document 1 has no predecessor and document 3 has one, so both ways of starting the text are
    // covered.
    EXPECT_TRUE(kvtest::feito(c.ValidarCertificacao(0, 4, 1)));
    EXPECT_TRUE(kvtest::feito(c.ValidarCertificacao(0, 4, 3)));
    // One cent more, 12.31 for 12.30, with the stored signature left as it was.
    exec("UPDATE Documento SET TotDoc = 12.31 WHERE NumDocumento = 2");
    EXPECT_EQ(kvtest::recusa(c.ValidarCertificacao(0, 4, 2)), "Assinatura do documento é inválida...");
    EXPECT_EQ(kvtest::recusa(c.ValidarCertificacao(0, 4, 9)), "Documento não foi encontrado...");
    // Only the predecessor exists: the document itself is not there.
    EXPECT_EQ(kvtest::recusa(c.ValidarCertificacao(0, 4, 4)), "Documento não foi encontrado...");
    // A read that fails is the engine's, never told as a bad signature or a missing document.
    exec("DROP TABLE Documento");
    const platform::Resultado semTabela = c.ValidarCertificacao(0, 4, 1);
    EXPECT_EQ(semTabela.tipo(), platform::Falha::Motor) << semTabela.paraRegisto().toStdString();
    EXPECT_TRUE(clsCertificarDoc::GetTemValidar(27));
    // Of the values tried, 27 alone is to be validated; its neighbours 26 and 28, zero and a
    // negative value are not.
    for (int t : {0, 9, 26, 28, -1}) EXPECT_FALSE(clsCertificarDoc::GetTemValidar(t));
    DV2004RotinasBase::Valores() = saved;
}

KV_ON_BOTH_ENGINES(CertificarDocTest);
