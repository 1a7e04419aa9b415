/*
 * Encodes interleaved float samples into an in-memory Ogg Vorbis file with libvorbis' VBR mode.
 * The three header packets are flushed as pages of their own first. Samples are then fed in chunks
 * of at most 1024 frames, analysed into blocks, and the resulting packets paged out until the
 * end-of-stream page. Every libvorbis and libogg state set up here is cleared before returning.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>


namespace {
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate, float quality) {
  std::vector<uint8_t> out;
  // A bad channel count or rate, or a quality the encoder rejects, gives an empty vector.
  if (channels < 1 || rate < 1) return out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x50515351);  // fixed serial: the same input gives the same file

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) AppendPage(out, page);

  // Trailing samples that do not fill a whole frame are ignored.
  size_t frames = interleaved.size() / (size_t)channels;
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    size_t n = frames - pos < 1024 ? frames - pos : 1024;
    // Once every frame is in, writing 0 marks the end of input, and the blockout loop then drains
    // the remaining blocks.
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);  // end of stream
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, (int)n);
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(pos + i) * (size_t)channels + (size_t)c];
      vorbis_analysis_wrote(&vd, (int)n);
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        // Paging stops after the page flagged as end of stream.
        while (!eos && ogg_stream_pageout(&os, &page)) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    // After the end of input, any partial page still held by the stream is flushed and the loop
    // ends.
    if (n == 0) {
      while (ogg_stream_flush(&os, &page)) AppendPage(out, page);
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}
