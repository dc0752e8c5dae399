// Fills a duplicate-checker index with synthetic archives for bench/dupcheck_bench.sh:
//   dupcheck_fill DATABASE ARCHIVES MEMBERS
// DATABASE is an SQLite file or a PostgreSQL connection URI, as SIFT_DUPINDEX.
// Each archive gets MEMBERS member contents; most are unique, one in ten comes from a pool of
// 1,000 popular files (the READMEs and board adverts that many archives share), so lookups meet
// both rare and common contents. Prints the time taken and the database's size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dupcheck/content_index.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: dupcheck_fill DATABASE ARCHIVES MEMBERS\n");
    return 2;
  }
  const std::string target = argv[1];
  const dupcheck::IndexAddress address = dupcheck::IsServerUri(target)
                                             ? dupcheck::IndexAddress::Server(target)
                                             : dupcheck::IndexAddress::File(target);
  const long archives = std::atol(argv[2]);
  const long members = std::atol(argv[3]);
  std::mt19937_64 gen(12);
  std::uniform_int_distribution<std::uint32_t> crc;
  std::uniform_int_distribution<std::uint64_t> size(100, 2'000'000);
  std::vector<dupcheck::ContentKey> popular(1000);
  for (dupcheck::ContentKey& key : popular) key = {crc(gen), size(gen)};

  const auto start = std::chrono::steady_clock::now();
  std::int64_t bytes = 0;
  try {
    const std::unique_ptr<dupcheck::ContentIndex> opened = dupcheck::OpenContentIndex(address);
    dupcheck::ContentIndex& index = *opened;
    constexpr long kPerTransaction = 5000;
    for (long done = 0; done < archives;) {
      dupcheck::ContentIndex::Transaction write(index,
                                                dupcheck::ContentIndex::Transaction::Kind::kWrite);
      for (long i = 0; i < kPerTransaction && done < archives; ++i, ++done) {
        dupcheck::FileRecord record;
        record.name = "A" + std::to_string(done) + ".ZIP";
        record.path = "/srv/bbs/FILES/AREA" + std::to_string(done % 50) + "/" + record.name;
        record.mtime_ns = done;
        record.content.kind = archives::ArchiveKind::kZip;
        record.content.size = size(gen);
        for (long m = 0; m < members; ++m) {
          record.content.members.push_back(gen() % 10 == 0
                                               ? popular[gen() % popular.size()]
                                               : dupcheck::ContentKey{crc(gen), size(gen)});
        }
        std::sort(record.content.members.begin(), record.content.members.end());
        record.content.members.erase(
            std::unique(record.content.members.begin(), record.content.members.end()),
            record.content.members.end());
        index.Add(record);
      }
      write.Commit();
    }
    dupcheck::ContentIndex::Transaction read(index,
                                             dupcheck::ContentIndex::Transaction::Kind::kRead);
    bytes = index.Stats().bytes;
    read.Commit();
  } catch (const dupcheck::IndexError& error) {
    std::fprintf(stderr, "dupcheck_fill: %s\n", error.what());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("filled %ld archives x %ld members in %.1f s; database %.1f MB\n", archives, members,
              seconds, static_cast<double>(bytes) / 1e6);
  return 0;
}
