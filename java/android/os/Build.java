package android.os;

/** The system facts the game reads from the platform; on a desktop, the host operating system's. */
public final class Build {
  private Build() {}

  public static final class VERSION {
    /** The system's release ("6.1.0-18-amd64" on a Linux desktop). */
    public static final String RELEASE = System.getProperty("os.version");

    private VERSION() {}
  }
}
