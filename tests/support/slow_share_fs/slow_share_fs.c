/*
 * zd-slow-share-fs: a passthrough filesystem for tests of slow and unusual
 * destinations. It mirrors SOURCE at MOUNTPOINT and behaves like the network
 * shares and sticks users download to:
 *   - every write call can be slowed (write_delay_ms), as on a slow device;
 *   - link() fails (link_errno, EROFS by default, the answer one share gave);
 *   - rename() takes no flags: RENAME_NOREPLACE and RENAME_EXCHANGE are
 *     refused with EINVAL;
 *   - optionally full: writes fail with ENOSPC once the data written through
 *     the mount would pass space_bytes;
 *   - no O_TMPFILE, no copy_file_range, no reflink, no fallocate (not
 *     implemented, so the kernel refuses them).
 * Writes of up to 1 MiB reach the filesystem in one call, so a slowed disk
 * still moves real album sizes in a reasonable time.
 *
 *   zd-slow-share-fs SOURCE MOUNTPOINT [-f] [-o write_delay_ms=N,link_errno=NAME|N,space_bytes=N]
 *
 * The process ends (and the filesystem is unmounted) when its parent dies, so
 * that a test that crashes leaves no mount behind.
 */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

struct options {
  unsigned write_delay_ms;
  char* link_errno;
  unsigned long space_bytes;
};

static struct options opts;
static char source_root[PATH_MAX];
static int link_error = EROFS;
static int mountpoint_seen;
static unsigned long bytes_written; /* guarded by written_lock */
static pthread_mutex_t written_lock = PTHREAD_MUTEX_INITIALIZER;

#define OPTION(t, p) \
  { t, offsetof(struct options, p), 1 }
static const struct fuse_opt option_spec[] = {
    OPTION("write_delay_ms=%u", write_delay_ms),
    OPTION("link_errno=%s", link_errno),
    OPTION("space_bytes=%lu", space_bytes),
    FUSE_OPT_END,
};

/* The full path in the source folder; ENAMETOOLONG when it does not fit. */
static int source_path(char* out, const char* path) {
  const int n = snprintf(out, PATH_MAX, "%s%s", source_root, path);
  return n < 0 || n >= PATH_MAX ? -ENAMETOOLONG : 0;
}

#define WITH_PATH(var, path)              \
  char var[PATH_MAX];                     \
  do {                                    \
    const int e = source_path(var, path); \
    if (e) return e;                      \
  } while (0)

static void* share_init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
  /* Large writes in one call (libfuse caps this at what its buffer holds). */
  conn->max_write = 1024 * 1024;
  /* Everything goes to the source folder every time: tests change it directly. */
  cfg->entry_timeout = 0;
  cfg->attr_timeout = 0;
  cfg->negative_timeout = 0;
  cfg->use_ino = 1;
  /* Unlinked open files go away at once instead of becoming hidden files. */
  cfg->hard_remove = 1;
  return NULL;
}

static int share_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  int r;
  if (fi) {
    r = fstat((int)fi->fh, st);
  } else {
    WITH_PATH(p, path);
    r = lstat(p, st);
  }
  return r == -1 ? -errno : 0;
}

static int share_access(const char* path, int mask) {
  WITH_PATH(p, path);
  return access(p, mask) == -1 ? -errno : 0;
}

static int share_readlink(const char* path, char* buf, size_t size) {
  WITH_PATH(p, path);
  const ssize_t n = readlink(p, buf, size - 1);
  if (n == -1) return -errno;
  buf[n] = '\0';
  return 0;
}

static int share_readdir(const char* path, void* buf, fuse_fill_dir_t filler, off_t offset, struct fuse_file_info* fi,
                         enum fuse_readdir_flags flags) {
  (void)offset;
  (void)fi;
  (void)flags;
  WITH_PATH(p, path);
  DIR* dir = opendir(p);
  if (!dir) return -errno;
  struct dirent* de;
  while ((de = readdir(dir)) != NULL) {
    struct stat st;
    memset(&st, 0, sizeof st);
    st.st_ino = de->d_ino;
    st.st_mode = (mode_t)de->d_type << 12;
    if (filler(buf, de->d_name, &st, 0, 0)) break;
  }
  closedir(dir);
  return 0;
}

static int share_mkdir(const char* path, mode_t mode) {
  WITH_PATH(p, path);
  return mkdir(p, mode) == -1 ? -errno : 0;
}

static int share_unlink(const char* path) {
  WITH_PATH(p, path);
  return unlink(p) == -1 ? -errno : 0;
}

static int share_rmdir(const char* path) {
  WITH_PATH(p, path);
  return rmdir(p) == -1 ? -errno : 0;
}

static int share_symlink(const char* target, const char* path) {
  WITH_PATH(p, path);
  return symlink(target, p) == -1 ? -errno : 0;
}

static int share_rename(const char* from, const char* to, unsigned int flags) {
  /* Like many network shares: a plain rename only. */
  if (flags) return -EINVAL;
  WITH_PATH(f, from);
  WITH_PATH(t, to);
  return rename(f, t) == -1 ? -errno : 0;
}

static int share_link(const char* from, const char* to) {
  (void)from;
  (void)to;
  return -link_error;
}

static int share_chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
  int r;
  if (fi) {
    r = fchmod((int)fi->fh, mode);
  } else {
    WITH_PATH(p, path);
    r = chmod(p, mode);
  }
  return r == -1 ? -errno : 0;
}

static int share_chown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi) {
  int r;
  if (fi) {
    r = fchown((int)fi->fh, uid, gid);
  } else {
    WITH_PATH(p, path);
    r = lchown(p, uid, gid);
  }
  return r == -1 ? -errno : 0;
}

static int share_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
  int r;
  if (fi) {
    r = ftruncate((int)fi->fh, size);
  } else {
    WITH_PATH(p, path);
    r = truncate(p, size);
  }
  return r == -1 ? -errno : 0;
}

static int share_utimens(const char* path, const struct timespec ts[2], struct fuse_file_info* fi) {
  int r;
  if (fi) {
    r = futimens((int)fi->fh, ts);
  } else {
    WITH_PATH(p, path);
    r = utimensat(AT_FDCWD, p, ts, AT_SYMLINK_NOFOLLOW);
  }
  return r == -1 ? -errno : 0;
}

static int share_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
  WITH_PATH(p, path);
  const int fd = open(p, fi->flags, mode);
  if (fd == -1) return -errno;
  fi->fh = (uint64_t)fd;
  return 0;
}

static int share_open(const char* path, struct fuse_file_info* fi) {
  WITH_PATH(p, path);
  const int fd = open(p, fi->flags);
  if (fd == -1) return -errno;
  fi->fh = (uint64_t)fd;
  return 0;
}

static int share_read(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
  (void)path;
  const ssize_t n = pread((int)fi->fh, buf, size, offset);
  return n == -1 ? -errno : (int)n;
}

static void slow_down(void) {
  if (opts.write_delay_ms == 0) return;
  struct timespec delay = {(time_t)(opts.write_delay_ms / 1000), (long)(opts.write_delay_ms % 1000) * 1000000L};
  while (nanosleep(&delay, &delay) == -1 && errno == EINTR) {
  }
}

static int share_write(const char* path, const char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
  (void)path;
  slow_down();
  if (opts.space_bytes) {
    pthread_mutex_lock(&written_lock);
    const int full = bytes_written + size > opts.space_bytes;
    if (!full) bytes_written += size;
    pthread_mutex_unlock(&written_lock);
    if (full) return -ENOSPC;
  }
  const ssize_t n = pwrite((int)fi->fh, buf, size, offset);
  return n == -1 ? -errno : (int)n;
}

static int share_statfs(const char* path, struct statvfs* st) {
  WITH_PATH(p, path);
  return statvfs(p, st) == -1 ? -errno : 0;
}

static int share_flush(const char* path, struct fuse_file_info* fi) {
  (void)path;
  /* close() of a duplicate reports delayed write errors without closing the file. */
  return close(dup((int)fi->fh)) == -1 ? -errno : 0;
}

static int share_release(const char* path, struct fuse_file_info* fi) {
  (void)path;
  close((int)fi->fh);
  return 0;
}

static int share_fsync(const char* path, int datasync, struct fuse_file_info* fi) {
  (void)path;
  const int r = datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh);
  return r == -1 ? -errno : 0;
}

static const struct fuse_operations share_operations = {
    .getattr = share_getattr,
    .readlink = share_readlink,
    .mkdir = share_mkdir,
    .unlink = share_unlink,
    .rmdir = share_rmdir,
    .symlink = share_symlink,
    .rename = share_rename,
    .link = share_link,
    .chmod = share_chmod,
    .chown = share_chown,
    .truncate = share_truncate,
    .open = share_open,
    .read = share_read,
    .write = share_write,
    .statfs = share_statfs,
    .flush = share_flush,
    .release = share_release,
    .fsync = share_fsync,
    .readdir = share_readdir,
    .init = share_init,
    .access = share_access,
    .create = share_create,
    .utimens = share_utimens,
};

static int errno_by_name(const char* text) {
  static const struct {
    const char* name;
    int value;
  } names[] = {{"EROFS", EROFS},   {"EPERM", EPERM},   {"EXDEV", EXDEV},   {"ENOTSUP", ENOTSUP},
               {"ENOSYS", ENOSYS}, {"EACCES", EACCES}, {"EMLINK", EMLINK}, {"EOPNOTSUPP", EOPNOTSUPP}};
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
    if (strcmp(text, names[i].name) == 0) return names[i].value;
  char* end = NULL;
  const long n = strtol(text, &end, 10);
  return end && *end == '\0' && n > 0 && n < 4096 ? (int)n : -1;
}

static int take_source(void* data, const char* arg, int key, struct fuse_args* outargs) {
  (void)data;
  (void)outargs;
  if (key != FUSE_OPT_KEY_NONOPT) return 1;
  if (source_root[0] == '\0') {
    if (!realpath(arg, source_root)) {
      fprintf(stderr, "zd-slow-share-fs: %s: %s\n", arg, strerror(errno));
      exit(2);
    }
    return 0; /* consumed: libfuse sees the mount point only */
  }
  mountpoint_seen = 1;
  return 1;
}

int main(int argc, char* argv[]) {
  /* Die with the process that started the mount (libfuse unmounts on SIGTERM). */
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) return 1;

  struct fuse_args args = FUSE_ARGS_INIT(argc, argv);
  if (fuse_opt_parse(&args, &opts, option_spec, take_source) == -1) return 2;
  if (source_root[0] == '\0' || !mountpoint_seen) {
    fprintf(stderr,
            "usage: zd-slow-share-fs SOURCE MOUNTPOINT [-f] [-o write_delay_ms=N,link_errno=NAME|N,space_bytes=N]\n");
    return 2;
  }
  if (opts.link_errno) {
    link_error = errno_by_name(opts.link_errno);
    if (link_error <= 0) {
      fprintf(stderr, "zd-slow-share-fs: unknown errno %s\n", opts.link_errno);
      return 2;
    }
  }
  const int r = fuse_main(args.argc, args.argv, &share_operations, NULL);
  fuse_opt_free_args(&args);
  return r;
}
