#include "sheet/BiffDecryption.h"

#include "sheet/LoadFailure.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace qelvano::sheet::biff {

namespace {

// Excel's password for workbooks that the user did not protect with a password to open.
constexpr char16_t kBuiltInPassword[] = u"VelvetSweatshop";

// The key changes with every 1024 bytes of stream position, counted from the start of
// the stream, whether or not the bytes in between were encrypted.
constexpr std::size_t kBlockSize = 1024;

// Records kept in clear so that a reader can find its way before it has the key.
bool IsNeverEncrypted(std::uint16_t id)
{
    switch (id) {
    case kBof:
    case kFilePass:
    case kUsrExcl:
    case kFileLock:
    case kInterfaceHdr:
    case kRrdInfo:
    case kRrdHead:
        return true;
    default:
        return false;
    }
}

std::vector<std::uint8_t> PasswordBytes()
{
    std::vector<std::uint8_t> bytes;
    for (const char16_t* c = kBuiltInPassword; *c; ++c) {
        bytes.push_back(static_cast<std::uint8_t>(*c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(*c >> 8));
    }
    return bytes;
}

void PutU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// How the RC4 key of a block is made from the password and the file's salt.
class BlockKeys {
public:
    virtual ~BlockKeys() = default;
    virtual std::vector<std::uint8_t> key(std::uint32_t block) const = 0;
    // Whether the password is the one the file was encrypted with: the verifier,
    // decrypted, must hash to the decrypted verifier hash.
    virtual bool verify(const std::uint8_t* verifier, const std::uint8_t* verifierHash) const = 0;
};

// RC4 encryption of Office 97-2003 ("standard"), MD5-based, 128-bit keys.
class Md5Keys : public BlockKeys {
public:
    explicit Md5Keys(const std::uint8_t* salt)
    {
        const std::vector<std::uint8_t> password = PasswordBytes();
        std::uint8_t h0[MD5_DIGEST_SIZE];
        md5_ctx md5;
        md5_init(&md5);
        md5_update(&md5, password.size(), password.data());
        md5_digest(&md5, sizeof h0, h0);
        md5_init(&md5);
        for (int i = 0; i < 16; ++i) {
            md5_update(&md5, 5, h0);
            md5_update(&md5, 16, salt);
        }
        std::uint8_t h1[MD5_DIGEST_SIZE];
        md5_digest(&md5, sizeof h1, h1);
        std::memcpy(truncated_.data(), h1, truncated_.size());
    }

    std::vector<std::uint8_t> key(std::uint32_t block) const override
    {
        std::uint8_t input[9];
        std::memcpy(input, truncated_.data(), 5);
        PutU32(input + 5, block);
        std::vector<std::uint8_t> out(MD5_DIGEST_SIZE);
        md5_ctx md5;
        md5_init(&md5);
        md5_update(&md5, sizeof input, input);
        md5_digest(&md5, out.size(), out.data());
        return out;
    }

    bool verify(const std::uint8_t* verifier, const std::uint8_t* verifierHash) const override
    {
        const std::vector<std::uint8_t> k = key(0);
        arcfour_ctx rc4;
        arcfour_set_key(&rc4, k.size(), k.data());
        std::uint8_t plain[16], hash[16], expected[MD5_DIGEST_SIZE];
        arcfour_crypt(&rc4, 16, plain, verifier);
        arcfour_crypt(&rc4, 16, hash, verifierHash);
        md5_ctx md5;
        md5_init(&md5);
        md5_update(&md5, 16, plain);
        md5_digest(&md5, sizeof expected, expected);
        return std::memcmp(hash, expected, 16) == 0;
    }

private:
    std::array<std::uint8_t, 5> truncated_{};
};

// RC4 through the CryptoAPI, SHA-1-based, keys of 40 to 128 bits.
class Sha1Keys : public BlockKeys {
public:
    Sha1Keys(const std::uint8_t* salt, std::size_t keyBits) : keyBytes_(keyBits / 8)
    {
        const std::vector<std::uint8_t> password = PasswordBytes();
        sha1_ctx sha1;
        sha1_init(&sha1);
        sha1_update(&sha1, 16, salt);
        sha1_update(&sha1, password.size(), password.data());
        sha1_digest(&sha1, h0_.size(), h0_.data());
    }

    std::vector<std::uint8_t> key(std::uint32_t block) const override
    {
        std::uint8_t blockBytes[4];
        PutU32(blockBytes, block);
        std::uint8_t digest[SHA1_DIGEST_SIZE];
        sha1_ctx sha1;
        sha1_init(&sha1);
        sha1_update(&sha1, h0_.size(), h0_.data());
        sha1_update(&sha1, 4, blockBytes);
        sha1_digest(&sha1, sizeof digest, digest);
        // A 40-bit key is used as 128 bits, the rest zeros (the export-grade provider's way).
        std::vector<std::uint8_t> out(keyBytes_ == 5 ? 16 : keyBytes_, 0);
        std::memcpy(out.data(), digest, keyBytes_);
        return out;
    }

    bool verify(const std::uint8_t* verifier, const std::uint8_t* verifierHash) const override
    {
        const std::vector<std::uint8_t> k = key(0);
        arcfour_ctx rc4;
        arcfour_set_key(&rc4, k.size(), k.data());
        std::uint8_t plain[16], hash[SHA1_DIGEST_SIZE], expected[SHA1_DIGEST_SIZE];
        arcfour_crypt(&rc4, 16, plain, verifier);
        arcfour_crypt(&rc4, SHA1_DIGEST_SIZE, hash, verifierHash);
        sha1_ctx sha1;
        sha1_init(&sha1);
        sha1_update(&sha1, 16, plain);
        sha1_digest(&sha1, sizeof expected, expected);
        return std::memcmp(hash, expected, SHA1_DIGEST_SIZE) == 0;
    }

private:
    std::size_t keyBytes_;
    std::array<std::uint8_t, SHA1_DIGEST_SIZE> h0_{};
};

// The FILEPASS payload: encryption type, then the version of the RC4 header and the
// header itself. Anything this reader cannot use is reported as an encrypted file.
std::unique_ptr<BlockKeys> KeysOf(const Record& filePass)
{
    const std::uint8_t* p = filePass.data;
    const std::size_t size = filePass.size;
    constexpr std::uint16_t kRc4 = 0x0001; // 0x0000 is XOR obfuscation
    if (size < 6 || U16(p) != kRc4)
        Fail(LoadFailure::Encrypted);
    const std::uint16_t major = U16(p + 2), minor = U16(p + 4);
    if (major == 1 && minor == 1) {
        // salt, encrypted verifier, encrypted verifier hash: 16 bytes each
        if (size < 6 + 48)
            Fail(LoadFailure::Encrypted);
        auto keys = std::make_unique<Md5Keys>(p + 6);
        if (!keys->verify(p + 22, p + 38))
            Fail(LoadFailure::Encrypted);
        return keys;
    }
    if (major >= 2 && major <= 4 && minor == 2) {
        // flags, header size, header (flags, size extra, algorithm, hash algorithm, key
        // size, provider type, two reserved, provider name), then the verifier: salt
        // size, salt, encrypted verifier, verifier hash size, encrypted verifier hash.
        if (size < 14)
            Fail(LoadFailure::Encrypted);
        const std::size_t headerSize = U32(p + 10);
        if (headerSize < 32 || headerSize > size - 14 || size - 14 - headerSize < 60)
            Fail(LoadFailure::Encrypted);
        const std::uint8_t* header = p + 14;
        const std::uint32_t algorithm = U32(header + 8), hashAlgorithm = U32(header + 12);
        std::uint32_t keyBits = U32(header + 16);
        constexpr std::uint32_t kAlgorithmRc4 = 0x6801, kHashSha1 = 0x8004;
        if ((algorithm != 0 && algorithm != kAlgorithmRc4) || (hashAlgorithm != 0 && hashAlgorithm != kHashSha1))
            Fail(LoadFailure::Encrypted);
        if (keyBits == 0)
            keyBits = 40;
        const std::uint8_t* verifier = header + headerSize;
        if (keyBits < 40 || keyBits > 128 || keyBits % 8 != 0 || U32(verifier) != 16 || U32(verifier + 36) != 20)
            Fail(LoadFailure::Encrypted);
        auto keys = std::make_unique<Sha1Keys>(verifier + 4, keyBits);
        if (!keys->verify(verifier + 20, verifier + 40))
            Fail(LoadFailure::Encrypted);
        return keys;
    }
    Fail(LoadFailure::Encrypted);
}

// XORs the key stream of each byte's position into a range of the stream.
class KeyStream {
public:
    explicit KeyStream(const BlockKeys& keys) : keys_(keys) {}

    void apply(std::uint8_t* stream, std::size_t from, std::size_t to)
    {
        for (std::size_t p = from; p < to; ++p) {
            const std::size_t block = p / kBlockSize;
            if (block != block_)
                load(block);
            stream[p] ^= bytes_[p % kBlockSize];
        }
    }

private:
    void load(std::size_t block)
    {
        const std::vector<std::uint8_t> k = keys_.key(static_cast<std::uint32_t>(block));
        arcfour_ctx rc4;
        arcfour_set_key(&rc4, k.size(), k.data());
        bytes_.fill(0);
        arcfour_crypt(&rc4, bytes_.size(), bytes_.data(), bytes_.data());
        block_ = block;
    }

    const BlockKeys& keys_;
    std::size_t block_ = SIZE_MAX;
    std::array<std::uint8_t, kBlockSize> bytes_{};
};

} // namespace

QByteArray DecryptWithBuiltInPassword(const QByteArray& stream, const Record& filePass)
{
    const std::unique_ptr<BlockKeys> keys = KeysOf(filePass);
    QByteArray plain = stream;
    auto* bytes = reinterpret_cast<std::uint8_t*>(plain.data());
    const std::size_t size = static_cast<std::size_t>(plain.size());
    KeyStream keyStream(*keys);
    // Everything after FILEPASS is encrypted but for record headers, the records kept in
    // clear and BOUNDSHEET's stream offset. A record cut short by the end of the stream
    // is left for the record reader to report.
    std::size_t position = filePass.offset + 4 + filePass.size;
    while (size - position >= 4) {
        const std::uint16_t id = U16(bytes + position);
        const std::size_t length = U16(bytes + position + 2);
        const std::size_t data = position + 4;
        if (size - data < length)
            break;
        if (id == kBoundSheet)
            keyStream.apply(bytes, data + std::min<std::size_t>(4, length), data + length);
        else if (!IsNeverEncrypted(id))
            keyStream.apply(bytes, data, data + length);
        position = data + length;
    }
    return plain;
}

} // namespace qelvano::sheet::biff
